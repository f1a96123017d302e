# Installation and packages: what `cmake --install` puts where, and the
# CPack settings for the Linux .deb and .tar.gz and the Windows .zip files.
# The version comes from project() alone.
include(GNUInstallDirs)

set(NUMBER_STACK_AUTHORS "the number_stack authors")
set(NUMBER_STACK_MAINTAINER "number_stack authors <maintainers@number-stack.example>")

if(WIN32)
  # The version and names that Explorer shows in the .exe's properties.
  enable_language(RC)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in version.rc @ONLY)
  target_sources(number_stack PRIVATE ${PROJECT_BINARY_DIR}/version.rc)

  # One folder, as a Windows user unpacks it: the program, its data file
  # and the texts with the line ends that Notepad shows.
  install(TARGETS number_stack RUNTIME DESTINATION .)
  foreach(text README.md LICENSE)
    get_filename_component(stem ${text} NAME_WE)
    file(READ ${PROJECT_SOURCE_DIR}/${text} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${PROJECT_BINARY_DIR}/${stem}.txt "${content}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
      CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
    install(FILES ${PROJECT_BINARY_DIR}/${stem}.txt DESTINATION .)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/examples/016.dat DESTINATION .)
else()
  install(TARGETS number_stack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  configure_file(${PROJECT_SOURCE_DIR}/doc/number_stack.1.in
                 ${PROJECT_BINARY_DIR}/number_stack.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/number_stack.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/examples/016.dat
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

# The changelog's newest entry names the version being packaged.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^number-stack \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}: ${newest}")
endif()

set(CPACK_PACKAGE_NAME number_stack)
set(CPACK_PACKAGE_VENDOR "${NUMBER_STACK_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${NUMBER_STACK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
"number_stack reads the signed decimal numbers of the file 016.dat in the
working directory, read as a Windows text file. Every nonzero number is
pushed on a stack of ten; every zero pops the most recent one and prints it
on a line of its own, ended by CR LF. Bad data, a full or empty stack and
failed input or output stop it with one exact message and a nonzero exit
status.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-${CMAKE_SYSTEM_PROCESSOR})
else()
  set(CPACK_GENERATOR DEB TGZ)
  # Debian's package names allow no underscore; the program keeps its name.
  set(CPACK_DEBIAN_PACKAGE_NAME number-stack)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Debian's places for the licence and the changelog, and a compressed
  # manual page, made in the staging folder before the .deb is built.
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
endif()

include(CPack)
