# Cross-builds the 32-bit Arm Linux program (Debian's armhf: ARMv7 with
# VFPv3-D16, Thumb-2, the hard-float calling convention) with Debian's
# g++-arm-linux-gnueabihf, linked statically so that qemu-arm-static runs
# it, and its tests; for the .deb, linked to the system's libraries.  NEON
# is no part of that baseline: its path is compiled for it apart and
# chosen at run time, where the processor has it.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CROSS_TRIPLE arm-linux-gnueabihf)
set(CROSS_EMULATOR qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
