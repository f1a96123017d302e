// A window's numbers all at once, for a run that takes a window as one
// step: each number's printed text ready in a copy of the window, where it
// starts, and which numbers are zeros.  Where read_plain_window.h gives the
// starts for a step a number, this leaves no number's bytes to look at.
// On the AVX-512 VBMI2 path only (byte_class_paths.h).
#ifndef NUMBER_STACK_READ_NUMBER_WINDOW_H
#define NUMBER_STACK_READ_NUMBER_WINDOW_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../bytes/byte_class_paths.h"
#include "read_plain_window.h"

// How many bytes a window's copy takes: the window and room for a
// sixteen-byte load from its last byte.
inline constexpr std::size_t NUMBER_WINDOW_COPY_SIZE = WINDOW_SIZE + 16;

struct number_window {
	unsigned count; // numbers
	// Bit k set where the k-th number is a zero.
	std::uint64_t zeros;
	// The offset in the copy of each nonzero number's text, in the order of
	// the data; a zero's is its last digit's.  Past the count, 0.  Stored
	// unaligned: 64-bit Windows aligns no stack to more than 16 bytes.
	unsigned char at[WINDOW_SIZE];
};

#ifdef NUMBER_STACK_HAVE_AVX512_VBMI2
// Takes, from p, the numbers that stand wholly inside the next WINDOW_SIZE
// bytes before `end`, as read_plain_window<..., true> does, and copies the window to
// `copy` (NUMBER_WINDOW_COPY_SIZE bytes) so that each nonzero number's text is
// there, ended by a byte below '!': a "+" and leading zeros are skipped,
// and the "-" of a number with leading zeros is written over the last of
// them.
//
// Returns false, taking nothing, where read_plain_window would, and where
// a number would need more than its own bytes: a value of ten digits past
// 32 bits, or more digits.
NUMBER_STACK_AVX512_VBMI2 inline bool read_number_window(const unsigned char *end, const unsigned char *&p,
                                                         unsigned char *copy, number_window &window)
{
	if (end - p < static_cast<std::ptrdiff_t>(WINDOW_SIZE))
		return false;
	__m512i bytes = _mm512_loadu_si512(p);
	byte_classes c = classify_window_with<avx512_vectors>(p);
	// Every text must end in a blank, which the stack's texts are found
	// by (number_stack.h).
	unsigned reach = plain_reach<true>(c);
	if (reach == 0)
		return false;
	window_mask taken = (window_mask{1} << (reach - 1)) - 1;
	window_mask digits = c.digits & taken, signs = c.signs;

	// Each number is an optional sign, then digits: its leading zeros, then
	// its significant digits, the first of which (`firsts`) begins its text.
	// A carry through each run of zeros that begins a number finds them.
	window_mask zero_digits = c.zero_digits & taken;
	window_mask run_firsts = digits & ~(digits << 1);
	window_mask leading = zero_digits & ~(zero_digits + (run_firsts & zero_digits));
	window_mask firsts = digits & ~leading & (leading << 1 | run_firsts);
	// A zero is a run of leading zeros with no digit after it.
	window_mask zeros = leading & ~(digits >> 1);

	// Ten significant digits or more: ten must fit, more never do.  Ten
	// from a "1" always fit: only a "2" or more needs its digits read.
	window_mask runs_of_10 = runs_of_ten(digits);
	window_mask long_firsts = firsts & runs_of_10;
	window_mask ones = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('1'));

	// The firsts of negative numbers: straight after the "-", or where a
	// carry from there through the leading zeros ends.
	window_mask minus_firsts = (signs & ~c.plus_signs) << 1 & digits;
	window_mask negative_firsts = firsts & (minus_firsts | ((leading + (minus_firsts & leading)) & ~leading));
	if ((long_firsts & (~ones | runs_of_10 >> 1)) != 0) [[unlikely]] {
		if ((long_firsts & (runs_of_10 >> 1)) != 0)
			return false;
		for (window_mask m = long_firsts & ~ones; m != 0; m &= m - 1) {
			unsigned first = lowest_set_bit(m);
			if (!ten_digits_fit(p + first, (negative_firsts >> first) & 1))
				return false;
		}
	}
	// A "-" beside each negative number's first significant digit: only
	// where leading zeros stand between them does the copy change.
	_mm512_storeu_si512(copy, _mm512_mask_mov_epi8(bytes, (negative_firsts >> 1) & ~signs, _mm512_set1_epi8('-')));
	window_mask numbers = (firsts & ~negative_firsts) | (negative_firsts >> 1) | zeros;
	window.count = static_cast<unsigned>(std::popcount(numbers));
	window.zeros = _pext_u64(zeros, numbers);
	alignas(64) static constexpr unsigned char OFFSETS[64] = {
	    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
	    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
	    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
	_mm512_storeu_si512(window.at, _mm512_maskz_compress_epi8(numbers, _mm512_load_si512(OFFSETS)));
	p += reach;
	return true;
}
#endif

#endif
