# Run by CPack in the staging folder, before each package is made.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

# The compilers' notes of their versions, which strip keeps, go too.
if(CPACK_NUMBER_STACK_OBJCOPY AND EXISTS ${root}/bin/number_stack)
  execute_process(COMMAND ${CPACK_NUMBER_STACK_OBJCOPY} --remove-section=.comment ${root}/bin/number_stack
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

# The manual page of the .deb and the .rpm is compressed with gzip -9n (no
# name, no time), as both kinds of distribution ship them.  The .deb
# follows Debian's policy too: the documentation lies in a folder named
# after the package, the licence is its copyright file, and the changelog
# is there, compressed.  The .tar.gz keeps the plain `cmake --install`
# layout.
if(CPACK_GENERATOR STREQUAL "RPM")
  execute_process(COMMAND gzip -9nf ${root}/share/man/man1/number_stack.1 COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(doc ${root}/share/doc/${CPACK_DEBIAN_PACKAGE_NAME})
file(RENAME ${root}/share/doc/${CPACK_PACKAGE_NAME} ${doc})
file(RENAME ${doc}/LICENSE ${doc}/copyright)
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog ${doc}/changelog)
foreach(file ${doc}/changelog ${root}/share/man/man1/number_stack.1)
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
