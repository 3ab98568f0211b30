# Two builds of one commit, in two folders and at two times, give the same bytes.

# No folder of the build machine in the objects: paths are written relative to the source and
# build folders (the later map wins where both match, as the build folder may lie in the source).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

# No link time in the header of a Windows program or library.
if(MINGW)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# Installed folders get the same permissions whatever the packer's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
