// A window: the bytes of the data that are classified at once, each class
// a bit mask of them.
#ifndef NUMBER_STACK_WINDOW_H
#define NUMBER_STACK_WINDOW_H

#include <cstdint>

// As many bytes as a general register has bits, so that each mask is one
// register: 64 bytes on a 64-bit target, 32 on a 32-bit one, which would
// otherwise spend two registers and two to four instructions on every
// step of every mask.  NUMBER_STACK_NARROW_WINDOW asks for 32 on any
// target, so that a 64-bit machine tests the 32-bit windows on every path
// it has.
#if UINTPTR_MAX == 0xffffffffu || defined(NUMBER_STACK_NARROW_WINDOW)
#define NUMBER_STACK_WINDOW_32 1
using window_mask = std::uint32_t;
#else
using window_mask = std::uint64_t;
#endif
inline constexpr unsigned WINDOW_SIZE = 8 * sizeof(window_mask);
inline constexpr window_mask LAST_BYTE = window_mask{1} << (WINDOW_SIZE - 1);

// A window taken as one step is 64 bytes on every target, its masks 64
// bits, two registers on a 32-bit target: a 32-byte window holds too few
// numbers (about six) for the step's fixed work.
inline constexpr unsigned NUMBER_WINDOW_SIZE = 64;
using number_mask = std::uint64_t;

// The bytes of a window's copy, from which a whole window's texts are
// popped: the window, and room for a sixteen-byte load from its last byte.
inline constexpr unsigned WINDOW_COPY_SIZE = NUMBER_WINDOW_SIZE + 16;

// The most numbers a window holds (at most one starts in every two
// bytes), and the lines it may print.
inline constexpr unsigned MAX_WINDOW_NUMBERS = NUMBER_WINDOW_SIZE / 2;

#endif
