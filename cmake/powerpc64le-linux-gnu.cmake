# Cross-builds the 64-bit little-endian POWER Linux program (Debian's
# ppc64el: POWER8) with Debian's g++-powerpc64le-linux-gnu, linked
# statically so that qemu-ppc64le-static runs it, and its tests, as a
# POWER8 (QEMU_CPU, the test presets).  The portable path alone.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CROSS_TRIPLE powerpc64le-linux-gnu)
set(CROSS_EMULATOR qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
