# The Windows release archive, `cmake --build --preset windows-i686 --target korvane_zip`: every
# Windows program the build makes, how to use them, the licence and that of winpthreads (which the
# programs link statically), packed reproducibly.
set(korvane_zip ${CMAKE_BINARY_DIR}/Korvane-${PROJECT_VERSION}-windows.zip)
set(zip_texts ${CMAKE_BINARY_DIR}/zip-texts)
configure_file(${PROJECT_SOURCE_DIR}/res/ReadMe.txt ${zip_texts}/ReadMe.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zip_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/res/winpthreads-LICENSE.txt
               ${zip_texts}/winpthreads-LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

set(zip_files ${zip_texts}/ReadMe.txt ${zip_texts}/LICENSE.txt ${zip_texts}/winpthreads-LICENSE.txt)
set(zip_programs)
foreach(program IN ITEMS Korvane korvane-cli)
  if(TARGET ${program})
    list(APPEND zip_files $<TARGET_FILE:${program}>)
    list(APPEND zip_programs ${program})
  endif()
endforeach()
string(JOIN "$<SEMICOLON>" zip_list ${zip_files})

# Packed at every build of the target, as the files' time is the last commit's, which a new commit
# changes without touching any file.
add_custom_target(korvane_zip
  COMMAND ${CMAKE_COMMAND} -DOUT=${korvane_zip} -DFILES=${zip_list}
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/PackZip.cmake
  BYPRODUCTS ${korvane_zip}
  DEPENDS ${zip_texts}/ReadMe.txt ${zip_texts}/LICENSE.txt ${zip_texts}/winpthreads-LICENSE.txt
  VERBATIM
  COMMENT "Packing ${korvane_zip}")
add_dependencies(korvane_zip ${zip_programs})
