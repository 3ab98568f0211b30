# korvane_install_man_page(PAGE): installs the manual page PAGE (name.section) compressed as Debian
# wants it, with gzip -9n: the best compression, and no file name or time in the header, so that
# two builds give the same bytes. A Windows build installs no manual page.
find_program(KORVANE_GZIP gzip)

function(korvane_install_man_page page)
  if(WIN32)
    return()
  endif()
  if(NOT KORVANE_GZIP)
    message(FATAL_ERROR "gzip is needed to install the manual pages")
  endif()
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[0-9]$" section ${name})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  execute_process(COMMAND ${KORVANE_GZIP} -9n -c ${page} OUTPUT_FILE ${compressed}
                  COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
