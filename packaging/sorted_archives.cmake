# Run by CPack after each package is made.  Its archive generators add the
# staged files in the order the file system lists them, which differs
# from folder to folder and machine to machine; the .tar.gz and the .zip
# are made again from their own contents with the members sorted by name,
# owned by root, and timed at SOURCE_DATE_EPOCH (the .deb's are already).
if(NOT CPACK_GENERATOR MATCHES "^(TGZ|ZIP)$")
  return()
endif()
set(epoch $ENV{SOURCE_DATE_EPOCH})
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked ${CPACK_TOPLEVEL_DIRECTORY}/sorted)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package}
                  WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${package})
  if(CPACK_GENERATOR STREQUAL "TGZ")
    # GNU tar sorts, sets owners and times; gzip -n leaves out its own.
    file(GLOB top RELATIVE ${unpacked} ${unpacked}/*)
    execute_process(COMMAND ${CPACK_NUMBER_STACK_TAR} --sort=name --owner=0 --group=0 --numeric-owner
                            --mtime=@${epoch} --format=gnu -cf - ${top}
                    COMMAND gzip -9n
                    WORKING_DIRECTORY ${unpacked} OUTPUT_FILE ${package} COMMAND_ERROR_IS_FATAL ANY)
  else()
    # A .zip holds files alone, as CPack's did, given in sorted order;
    # with SOURCE_DATE_EPOCH set, CMake's archiver gives each every time
    # it stores.
    file(GLOB_RECURSE members RELATIVE ${unpacked} ${unpacked}/*)
    list(SORT members)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${package} --format=zip -- ${members}
                    WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE ${unpacked})
endforeach()
