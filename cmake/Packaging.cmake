# The Debian package, `cpack -G DEB` in the build folder, and what it holds beside the programs:
# the copyright file, the changelog and the AppStream metadata; and the Windows zip.

set(korvane_app_id com.ombrel.Korvane)
set(korvane_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvane)

# The changelog and the AppStream releases must name this version before it can be packed.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^korvane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()
set(metainfo ${PROJECT_SOURCE_DIR}/res/${korvane_app_id}.metainfo.xml)
file(READ ${metainfo} metainfo_text)
if(NOT metainfo_text MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "${metainfo} has no release ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/packaging/changelog ${metainfo}
             ${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR Ombrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})  # all four parts
set(CPACK_PACKAGE_CONTACT "Korvane maintainers <maintainers@users.noreply.c-seed-4dc9156a.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "moves the ghosts of an old Torvel installation into a new one")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Lines of at most 79 columns: dpkg indents each by one.
set(CPACK_PACKAGE_DESCRIPTION
    "Korvane moves every ghost of an old Torvel installation (1.8) into a new one
(1.9), renames it with the tag of its ghost set and rewrites the first word of
each .grec ghost. A move never replaces a file and a rewrite is atomic; every
run writes a journal from which it can be undone.

The package holds the desktop program, Korvane, and the command line,
korvane-cli, which runs without a display.")
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Reproducible packages: the files' times come from the last commit, set when cpack runs.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackSourceDate.cmake)
set(CPACK_KORVANE_SOURCE_DIR ${PROJECT_SOURCE_DIR})

if(NOT WIN32)
  # The copyright file in Debian's machine-readable format, with the licence text of LICENSE.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(FIND "${licence}" "Permission is hereby granted" start)
  string(SUBSTRING "${licence}" ${start} -1 licence)
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " KORVANE_LICENCE_TEXT " ${licence}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${korvane_docdir})

  execute_process(COMMAND ${KORVANE_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${korvane_docdir})

  if(TARGET Korvane)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  endif()
endif()

include(CPack)

if(WIN32)
  include(${PROJECT_SOURCE_DIR}/cmake/WindowsZip.cmake)
endif()
