# Installation and packages: what `cmake --install` puts where, and the
# CPack settings for the Linux .deb, .rpm and .tar.gz and the Windows .zip
# files.  The version comes from project() alone.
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

# Every time in a package is the last commit's, as reproducible-builds.org
# defines SOURCE_DATE_EPOCH, unless the environment gives one: CPack's
# archives and rpmbuild take it from the environment, which the project
# config file sets when CPack starts.  Outside git (a source archive),
# the files' own time, which git archive sets to the commit's.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
  endif()
endif()
set(CPACK_NUMBER_STACK_SOURCE_DATE_EPOCH ${epoch})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)
# Run in the staging folder before each package is made: the program
# loses the compilers' .comment notes, and the .deb gets Debian's layout.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/staging.cmake)
set(CPACK_NUMBER_STACK_OBJCOPY ${CMAKE_OBJCOPY})
# Run after each package is made: the archives' members sorted.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sorted_archives.cmake)
find_program(NUMBER_STACK_TAR NAMES gtar tar)
set(CPACK_NUMBER_STACK_TAR ${NUMBER_STACK_TAR})

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-${CMAKE_SYSTEM_PROCESSOR})
else()
  # The .tar.gz is for any distribution: its program is static.  The .deb
  # and .rpm link to the system's libraries.
  if(NUMBER_STACK_STATIC)
    set(CPACK_GENERATOR TGZ)
  else()
    set(CPACK_GENERATOR DEB)
  endif()
  # A cross-built program is packaged for its own architecture, named as
  # Debian and RPM name it, and the .tar.gz as `uname -m` does, save
  # armhf's, whose `uname -m` (armv7l, armv8l) says less than Debian's
  # name for its ABI; the x86_64 .tar.gz keeps its name.  Each row:
  # CMAKE_SYSTEM_PROCESSOR, the .deb's, the .rpm's and the .tar.gz's.
  set(cross_names
    "aarch64 arm64 aarch64 aarch64"
    "armv7l armhf armv7hl armhf"
    "riscv64 riscv64 riscv64 riscv64"
    "ppc64le ppc64el ppc64le ppc64le")
  if(CMAKE_CROSSCOMPILING)
    foreach(row IN LISTS cross_names)
      string(REPLACE " " ";" row "${row}")
      list(GET row 0 processor)
      if(processor STREQUAL CMAKE_SYSTEM_PROCESSOR)
        list(GET row 1 CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
        list(GET row 2 CPACK_RPM_PACKAGE_ARCHITECTURE)
        list(GET row 3 system)
        set(CPACK_SYSTEM_NAME Linux-${system})
        set(CPACK_NUMBER_STACK_CROSS_LIBRARIES ${CMAKE_FIND_ROOT_PATH}/lib)
        set(CPACK_NUMBER_STACK_PROGRAM ${PROJECT_BINARY_DIR}/number_stack)
      endif()
    endforeach()
    # Any other target would be packaged under the build machine's names.
    if(NOT CPACK_SYSTEM_NAME)
      set(CPACK_NUMBER_STACK_UNNAMED_TARGET ${CMAKE_SYSTEM_PROCESSOR})
    endif()
  endif()
  # Debian's package names allow no underscore; the program keeps its name.
  set(CPACK_DEBIAN_PACKAGE_NAME number-stack)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  # The RPM, where rpmbuild is found (Debian's rpm package): named as the
  # .deb is, with the requirements rpmbuild finds in the program, and
  # build times and host left out, as the .deb's are.
  find_program(NUMBER_STACK_RPMBUILD rpmbuild)
  if(NUMBER_STACK_RPMBUILD AND NOT NUMBER_STACK_STATIC)
    list(APPEND CPACK_GENERATOR RPM)
  elseif(NOT NUMBER_STACK_STATIC)
    message(STATUS "rpmbuild not found: no .rpm (Debian's rpm package has it)")
  endif()
  set(CPACK_RPM_PACKAGE_NAME number-stack)
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_RELEASE 1)
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_GROUP "Applications/Text")
  set(CPACK_RPM_PACKAGE_SUMMARY "Replay the numbers of 016.dat through a stack of ten")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  # The distributions' own folders are theirs, not the package's.
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)
  include(${CMAKE_CURRENT_LIST_DIR}/rpm_changelog.cmake)
  set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm_changelog)
  # The same files as the .deb, without rpmbuild's links by build ID.
  set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${NUMBER_STACK_MAINTAINER}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")
endif()

include(CPack)
