# Read by cpack before it packs: the files of the package get the last commit's time, and CPack
# takes it from SOURCE_DATE_EPOCH.
include(${CPACK_KORVANE_SOURCE_DIR}/cmake/SourceDateEpoch.cmake)
korvane_source_date_epoch(epoch ${CPACK_KORVANE_SOURCE_DIR})
if(epoch STREQUAL "")
  message(WARNING "No SOURCE_DATE_EPOCH and no Git history: the package carries the packing time")
else()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
