# Cross-builds the program for s390x, a big-endian target, with Debian's
# g++-s390x-linux-gnu, linked statically for qemu-s390x-static: the
# portable code, held there to any byte order.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_TRIPLE s390x-linux-gnu)
set(CROSS_EMULATOR qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
