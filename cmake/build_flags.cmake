# Flags for every target: the hardening that Debian's packages are built
# with, and nothing of the build machine in what is built, so that two
# builds of one commit give the same bytes wherever and whenever they run.

# Debian's hardening (dpkg-buildflags with hardening=+all): the stack
# protector on functions with arrays, checked string and memory functions
# where the size is known, and a dynamic program whose relocations are
# made read-only after it starts, with every symbol bound at once.  On
# x86, control-flow protection too (CET's landing pads and shadow stack).
# GCC's default position-independent executables give address layout
# randomisation.  Windows programs keep what the linker gives every .exe
# (ASLR, DEP).  Off for the sanitizer and fuzzer builds, which bring their
# own checks.
option(NUMBER_STACK_HARDENING "Build with Debian's hardening flags" ON)
if(NUMBER_STACK_HARDENING AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # The checked functions need the optimizer; a debug build would warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    add_compile_options(-fcf-protection)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# Reproducible: the source and build folders do not reach the objects,
# and a Windows program carries no link time.  Times in the packages come
# from SOURCE_DATE_EPOCH (see packaging.cmake).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()
if(MINGW)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# Windows aligns a thread's stack to 16 bytes at most, yet GCC may spill a
# 32- or 64-byte vector there with a move that demands that alignment
# (GCC bug 54412), which faults on the processors that take the wider
# paths.  The assembler encodes every aligned vector move as an unaligned
# one, as fast where the data is aligned; .ci/check_vector_moves holds the
# programs to it.
if(MINGW)
  add_compile_options(-Wa,-muse-unaligned-vector-move)
endif()

# On 32-bit x86, GCC moves chains of 64-bit integer work into vector
# registers (its scalar-to-vector pass), which takes fewer instructions
# but puts a transfer between register files, or a store and a reload by
# halves, in the chain: a whole window's masks, 64 bits there, ran no
# faster than the step a number.  Kept in pairs of general registers, the
# window takes 0.70 of the step's time on mixed data (doc/speed.md).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SIZEOF_VOID_P EQUAL 4
   AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86|x86)$")
  add_compile_options(-mno-stv)
endif()

# On 32-bit Arm, GCC hoists constants out of the loop over a window's
# numbers and then, short of registers, spills them in every window.
# Weighing the registers a loop has before it hoists
# (-fira-loop-pressure) takes the NEON path 3.0 instructions a number
# fewer on mixed data and 1.6 on short, and the portable path, which runs
# only where a processor lacks NEON, 0.5 and 1.7 more.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SIZEOF_VOID_P EQUAL 4
   AND CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  add_compile_options(-fira-loop-pressure)
endif()

# The project's own warnings, for its own targets: they are not part of
# the library's interface.  A path or failure left out of a switch is an
# error everywhere, not only where warnings are (see byte_class_paths.h).
function(number_stack_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wconversion -Wshadow -Werror=switch)
  endif()
endfunction()

# Sanitizers, for every target, as the presets ask: the tests, the
# fuzzers and the program they run are all built with them.
if(NUMBER_STACK_SANITIZE)
  add_compile_options(-fsanitize=${NUMBER_STACK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${NUMBER_STACK_SANITIZE})
endif()

# libFuzzer's coverage, in everything that the fuzz targets run.
if(NUMBER_STACK_FUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
