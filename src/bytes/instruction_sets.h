// The instruction sets that this target builds paths for, each behind a
// NUMBER_STACK_HAVE_ macro, and the attributes that compile a function
// for one.  A function compiled for instructions beyond the target's
// baseline runs only after its path's run-time check (byte_class_paths.h);
// its callers must be compiled for them too if they are to inline it.
#ifndef NUMBER_STACK_INSTRUCTION_SETS_H
#define NUMBER_STACK_INSTRUCTION_SETS_H

#include "window.h"

// On x86, SSE2, AVX2 and AVX-512.  SSE2 is the baseline of x86_64; the
// i686 target has none of them, so there every one is compiled for its
// own instructions, and the run's loop for each path with it, by the
// path's entry (byte_class_paths.h).
// The AVX2 and AVX-512 paths take BMI1 and BMI2 (shrx, blsr, andn, tzcnt,
// pext) in their loops too, and popcnt, which every processor with AVX2
// has but which Clang does not take AVX2 to imply.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(NUMBER_STACK_PORTABLE)
#include <immintrin.h>
#define NUMBER_STACK_HAVE_SSE2 1
#ifdef __SSE2__
#define NUMBER_STACK_SSE2
#else
#define NUMBER_STACK_SSE2 __attribute__((target("sse2")))
#endif
#define NUMBER_STACK_HAVE_AVX2_AVX512 1
#define NUMBER_STACK_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))
// AVX2, and AVX-512 without VBMI2, with a window of 64 bytes taken as
// one step, its offsets from a table and its lines one store at a time
// (avx2_window.h, whole_window_step.h); on 32-bit targets too, its masks
// two registers each.
#define NUMBER_STACK_HAVE_AVX2_WINDOW 1
#ifdef NUMBER_STACK_WINDOW_32
// A window of 32 bytes: AVX-512's compares into masks, on 256 bits.
#define NUMBER_STACK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,bmi,bmi2,popcnt")))
#else
#define NUMBER_STACK_AVX512 __attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt")))
// AVX-512 with VBMI2's byte compress, and popcnt: a window of 64 bytes
// taken as one step (avx512_vbmi2_window.h, whole_window_step.h).
#define NUMBER_STACK_HAVE_AVX512_VBMI2 1
#define NUMBER_STACK_AVX512_VBMI2 __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))
#endif
#else
#define NUMBER_STACK_SSE2
#define NUMBER_STACK_AVX2
#define NUMBER_STACK_AVX512
#endif

// On little-endian aarch64, NEON, which every such processor has: nothing
// to check, nothing to compile apart.
#if defined(__aarch64__) && defined(__ARM_NEON) && defined(__GNUC__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && !defined(NUMBER_STACK_PORTABLE)
#include <arm_neon.h>
#define NUMBER_STACK_HAVE_NEON 1
#ifndef NUMBER_STACK_WINDOW_32
// A window of 64 bytes taken as one step (neon_window.h).
#define NUMBER_STACK_HAVE_NEON_WINDOW 1
#endif
#endif

#endif
