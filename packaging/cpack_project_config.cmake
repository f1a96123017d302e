# Read by CPack as it starts, for every package: the time that every file
# and header in the packages carries (see packaging.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_NUMBER_STACK_SOURCE_DATE_EPOCH})
endif()
