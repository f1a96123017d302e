# Cross-builds the 64-bit Arm Linux program with Debian's
# g++-aarch64-linux-gnu, linked statically so that qemu-aarch64-static runs
# it, and its tests, without an arm64 system beside it; for the .deb and
# .rpm, with NUMBER_STACK_STATIC off, linked to the system's libraries as
# the x86_64 program is.  Every aarch64 processor has NEON: its path needs
# no run-time check.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_TRIPLE aarch64-linux-gnu)
set(CROSS_EMULATOR qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
