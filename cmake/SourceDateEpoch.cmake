# korvane_source_date_epoch(VAR SOURCE_DIR): the time packages give their files, in seconds since
# 1970: SOURCE_DATE_EPOCH where the environment sets it, else the time of the last commit, so that
# two packings of one commit give the same bytes. Empty outside a Git checkout.
function(korvane_source_date_epoch var source_dir)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    find_package(Git QUIET)
    if(GIT_EXECUTABLE)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} log -1 --format=%ct
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    set(epoch "")
  endif()
  set(${var} "${epoch}" PARENT_SCOPE)
endfunction()
