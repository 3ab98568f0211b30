# cmake -DDIR=... -DCOUNT=... -P MakeManyGhosts.cmake: an old Torvel installation of COUNT ghosts
# in DIR/old, both sets and both kinds, each with bytes of its own, and a new one in DIR/new. Made
# natively for a test that runs under Wine: Wine makes each new name of a folder in a time that
# grows with the folder, and would take hours over 60,000 of them.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/old/ghosts" "${DIR}/old/ghosts_sib" "${DIR}/new/system")
math(EXPR last "${COUNT} - 1")
foreach(index RANGE ${last})
  math(EXPR kind "${index} % 4")
  if(kind LESS 2)
    set(folder "${DIR}/old/ghosts")
  else()
    set(folder "${DIR}/old/ghosts_sib")
  endif()
  if(kind EQUAL 0 OR kind EQUAL 2)
    file(WRITE "${folder}/bigmap${index}.grec" "bigmap${index} 2 17\r\n${index} 120 340\r\n")
  else()
    file(WRITE "${folder}/bigmap${index}.boo_01" "boo ${index}")
  endif()
endforeach()
