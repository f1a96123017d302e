# What every cross-built Linux program here shares: Debian's cross
# compiler for CROSS_TRIPLE, its libraries and headers alone, and
# qemu-user's CROSS_EMULATOR to run the tests, which runs them with no
# system of the target's beside them, as a cross build links them
# statically (NUMBER_STACK_STATIC).  Included by the toolchain file of
# each target, which sets CMAKE_SYSTEM_PROCESSOR, CROSS_TRIPLE and
# CROSS_EMULATOR first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR})
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
