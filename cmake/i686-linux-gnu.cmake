# Cross-builds the 32-bit Linux program with Debian's g++-i686-linux-gnu,
# linked statically so that qemu-i386-static runs it without a 32-bit
# system beside it.  The compiler's i686 target has no SSE2: the vector
# paths are compiled for their own instructions and chosen at run time, as
# in the i686 Windows program.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CROSS_TRIPLE i686-linux-gnu)
set(CROSS_EMULATOR qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
