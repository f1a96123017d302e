# Cross-builds the 64-bit RISC-V Linux program (Debian's riscv64: rv64gc)
# with Debian's g++-riscv64-linux-gnu, linked statically so that
# qemu-riscv64-static runs it, and its tests; for the .deb, linked to the
# system's libraries.  The portable path alone: rv64gc has no vectors, no
# count of bits, and may trap on a load that is not aligned.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CROSS_TRIPLE riscv64-linux-gnu)
set(CROSS_EMULATOR qemu-riscv64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
