// A window's numbers all at once, for a run that takes a window as one
// step: each number's printed text ready in a copy of the window, where it
// starts, and which numbers are zeros.  Where read_plain_window.h gives the
// starts for a step a number, this leaves no number's bytes to look at.
//
// Written once over a path's window code (window_of, paths.h), which its
// instruction set's home gives (src/instruction_sets/set.h says what).
#ifndef NUMBER_STACK_NUMBER_WINDOW_H
#define NUMBER_STACK_NUMBER_WINDOW_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../bytes/bits.h"
#include "../paths/paths.h"
#include "read_plain_window.h"

struct number_window {
	unsigned count; // numbers
	// Bit k set where the k-th number is a zero.
	number_mask zeros;
	// The offset in the copy of each nonzero number's text, in the order of
	// the data; a zero's is its last digit's.  Past the count, up to 32,
	// an offset in the copy of no meaning, below 64.  Stored unaligned:
	// 64-bit Windows aligns no stack to more than 16 bytes.
	unsigned char at[NUMBER_WINDOW_SIZE];
};

// A number window's classes: a window's, or on a target of 32-byte
// windows two windows' side by side.
struct number_classes {
	number_mask digits, zero_digits, signs, plus_signs, blanks, carriage_returns;
};

template <typename V>
[[gnu::always_inline]] inline number_classes classify_number_window(const unsigned char *p)
{
	byte_classes low = classify_window_with<V>(p);
	if constexpr (WINDOW_SIZE == NUMBER_WINDOW_SIZE) {
		return {low.digits, low.zero_digits, low.signs, low.plus_signs, low.blanks, low.carriage_returns};
	} else {
		byte_classes high = classify_window_with<V>(p + WINDOW_SIZE);
		// Each half in a general register first: widening the value of an
		// AVX-512 mask register to 64 bits, GCC 12 on 32-bit x86 ORs a
		// register it never cleared into the high half.
		auto join = [](window_mask l, window_mask h) {
			__asm__("" : "+r"(l), "+r"(h));
			return number_mask{l} | number_mask{h} << 32;
		};
		return {join(low.digits, high.digits),       join(low.zero_digits, high.zero_digits),
		        join(low.signs, high.signs),         join(low.plus_signs, high.plus_signs),
		        join(low.blanks, high.blanks),       join(low.carriage_returns, high.carriage_returns)};
	}
}

// Takes, from p, the numbers that stand wholly inside the next
// NUMBER_WINDOW_SIZE bytes before `end`, as read_plain_window<..., true> does, and copies the
// window to `copy` (WINDOW_COPY_SIZE bytes) so that each nonzero number's
// text is there, ended by a byte below '!': a "+" and leading zeros are
// skipped, and the "-" of a number with leading zeros is written over the
// last of them.
//
// Returns false, taking nothing, where read_plain_window would, and where
// a number would need more than its own bytes: a value of ten digits past
// 32 bits, or more digits.
template <byte_class_path path>
[[gnu::always_inline]] inline bool read_number_window(const unsigned char *end, const unsigned char *&p,
                                                      unsigned char *copy, number_window &window)
{
	using reader = window_of<path>;
	if (end - p < static_cast<std::ptrdiff_t>(NUMBER_WINDOW_SIZE))
		return false;
	number_classes c = classify_number_window<typename set_of<path>::vectors>(p);
	// Every text must end in a blank, which the stack's texts are found
	// by (number_stack.h).
	unsigned reach = plain_reach<true>(c);
	if (reach == 0)
		return false;
	number_mask taken = (number_mask{1} << (reach - 1)) - 1;
	number_mask digits = c.digits & taken, signs = c.signs;

	// Each number is an optional sign, then digits: its leading zeros, then
	// its significant digits, the first of which (`firsts`) begins its text.
	// A carry through each run of zeros that begins a number finds them.
	number_mask zero_digits = c.zero_digits & taken;
	number_mask run_firsts = digits & ~(digits << 1);
	number_mask leading = zero_digits & ~(zero_digits + (run_firsts & zero_digits));
	number_mask firsts = digits & ~leading & (leading << 1 | run_firsts);
	// A zero is a run of leading zeros with no digit after it.
	number_mask zeros = leading & ~(digits >> 1);

	// Ten significant digits or more: ten must fit, more never do.  Ten
	// from a "1" always fit: only a "2" or more needs its digits read.
	number_mask runs_of_10 = runs_of_ten(digits);
	number_mask long_firsts = firsts & runs_of_10;
	number_mask ones = reader::ones(p);

	// The firsts of negative numbers: straight after the "-", or where a
	// carry from there through the leading zeros ends.
	number_mask minus_firsts = (signs & ~c.plus_signs) << 1 & digits;
	number_mask negative_firsts = firsts & (minus_firsts | ((leading + (minus_firsts & leading)) & ~leading));
	if ((long_firsts & (~ones | runs_of_10 >> 1)) != 0) [[unlikely]] {
		if ((long_firsts & (runs_of_10 >> 1)) != 0)
			return false;
		for (number_mask m = long_firsts & ~ones; m != 0; m &= m - 1) {
			unsigned first = lowest_set_bit(m);
			if (!ten_digits_fit(p + first, (negative_firsts >> first) & 1))
				return false;
		}
	}
	// A "-" beside each negative number's first significant digit: only
	// where leading zeros stand between them does the copy change.
	reader::copy_marked(copy, p, (negative_firsts >> 1) & ~signs);
	number_mask numbers = (firsts & ~negative_firsts) | (negative_firsts >> 1) | zeros;
	window.count = static_cast<unsigned>(std::popcount(numbers));
	reader::offsets(numbers, window.at);
	window.zeros = reader::zeros_among_numbers(zeros, numbers);
	p += reach;
	return true;
}

#endif
