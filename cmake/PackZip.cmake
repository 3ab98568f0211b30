# cmake -DOUT=ZIP -DFILES=A;B;... -DSOURCE_DIR=DIR -P PackZip.cmake: packs the files, each at the
# top of the zip under its own name, so that two packings of one commit give the same bytes: names
# in a fixed order, every file with the last commit's time and the same permissions, and no
# owner, time zone or extra time in the records (zip -X, times read in UTC).
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
korvane_source_date_epoch(epoch ${SOURCE_DIR})
if(epoch STREQUAL "")
  message(WARNING "No SOURCE_DATE_EPOCH and no Git history: ${OUT} carries the packing time")
  string(TIMESTAMP epoch "%s" UTC)
endif()
find_program(ZIP zip REQUIRED)
find_program(TOUCH touch REQUIRED)

set(stage ${OUT}.files)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
set(names)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(COPY_FILE ${file} ${stage}/${name})
  file(CHMOD ${stage}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND names ${name})
endforeach()
list(SORT names)
execute_process(COMMAND ${TOUCH} -d @${epoch} ${names} WORKING_DIRECTORY ${stage}
                COMMAND_ERROR_IS_FATAL ANY)

set(ENV{TZ} UTC)
file(REMOVE ${OUT})
execute_process(COMMAND ${ZIP} -q -X -9 ${OUT} ${names} WORKING_DIRECTORY ${stage}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})
