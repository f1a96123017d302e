# Read by CPack as it starts, for every package: the time that every file
# and header in the packages carries (see packaging.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_NUMBER_STACK_SOURCE_DATE_EPOCH})
endif()

if(CPACK_NUMBER_STACK_UNNAMED_TARGET)
  message(FATAL_ERROR "no package names for ${CPACK_NUMBER_STACK_UNNAMED_TARGET} in packaging/packaging.cmake: "
                      "its packages would carry the build machine's")
endif()

# A cross-built .deb: dpkg-shlibdeps finds the target's libraries where
# the cross compiler's packages put them, and names them as those
# packages' own shlibs and symbols files do, for the cross packages
# ("libc6:arm64", "libgcc-s1-arm64-cross"); the package depends on the
# target's own ("libc6", "libgcc-s1").
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_NUMBER_STACK_CROSS_LIBRARIES)
  set(scratch ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
  file(MAKE_DIRECTORY ${scratch}/debian)
  file(TOUCH ${scratch}/debian/control)
  execute_process(COMMAND dpkg-shlibdeps -O -l${CPACK_NUMBER_STACK_CROSS_LIBRARIES}
                          -e ${CPACK_NUMBER_STACK_PROGRAM}
                  WORKING_DIRECTORY ${scratch}
                  OUTPUT_VARIABLE found ERROR_VARIABLE complaints
                  RESULT_VARIABLE failed)
  if(failed OR NOT found MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${complaints}")
  endif()
  string(REGEX REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}|-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross" ""
         depends "${CMAKE_MATCH_1}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
