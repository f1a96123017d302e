// A window's numbers all at once, for a run that takes a window as one
// step: each number's printed text ready in a copy of the window, where it
// starts, and which numbers are zeros.  Where read_plain_window.h gives the
// starts for a step a number, this leaves no number's bytes to look at.
// On the AVX-512 VBMI2, AVX-512 and AVX2 paths, which differ only in how
// a window is classified and how a mask becomes bytes: each has its
// `number_window_reader`.
#ifndef NUMBER_STACK_READ_NUMBER_WINDOW_H
#define NUMBER_STACK_READ_NUMBER_WINDOW_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../bytes/byte_class_paths.h"
#include "../bytes/bits.h"
#include "read_plain_window.h"

// How many bytes a window's copy takes: the window and room for a
// sixteen-byte load from its last byte.
inline constexpr std::size_t NUMBER_WINDOW_COPY_SIZE = WINDOW_SIZE + 16;

struct number_window {
	unsigned count; // numbers
	// Bit k set where the k-th number is a zero.
	std::uint64_t zeros;
	// The offset in the copy of each nonzero number's text, in the order of
	// the data; a zero's is its last digit's.  Past the count, up to 32,
	// an offset in the copy of no meaning.  Stored unaligned: 64-bit
	// Windows aligns no stack to more than 16 bytes.
	unsigned char at[WINDOW_SIZE];
};

// What differs between the paths that take whole windows, one reader each:
//   built                        whether the target builds it;
//   vectors                      the classifier's (byte_vectors.h);
//   ones(p)                      the mask of the bytes at p that are '1';
//   copy_marked(copy, p, marked) the window at p to copy, with '-' at the
//                                bytes marked;
//   offsets(numbers, at)         the place of the k-th set bit of
//                                `numbers` at at[k], and offsets of no
//                                meaning, each below 64, up to at[31];
//   in_order(bits, numbers, at, count)
//                                the bits of `bits` (a part of `numbers`)
//                                under those of `numbers`, gathered to the
//                                low end: bit k set where the k-th of the
//                                `count` numbers at `at` has its bit.
template <byte_class_path path>
struct number_window_reader {
	static constexpr bool built = false;
};

#ifdef NUMBER_STACK_HAVE_AVX512_VBMI2
template <>
struct number_window_reader<byte_class_path::avx512_vbmi2> {
	static constexpr bool built = true;
	using vectors = avx512_vectors;

	NUMBER_STACK_AVX512_VBMI2 static window_mask ones(const unsigned char *p)
	{
		return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), _mm512_set1_epi8('1'));
	}

	NUMBER_STACK_AVX512_VBMI2 static void copy_marked(unsigned char *copy, const unsigned char *p, window_mask marked)
	{
		_mm512_storeu_si512(copy, _mm512_mask_mov_epi8(_mm512_loadu_si512(p), marked, _mm512_set1_epi8('-')));
	}

	NUMBER_STACK_AVX512_VBMI2 static void offsets(window_mask numbers, unsigned char *at)
	{
		alignas(64) static constexpr unsigned char OFFSETS[64] = {
		    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
		    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
		    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
		_mm512_storeu_si512(at, _mm512_maskz_compress_epi8(numbers, _mm512_load_si512(OFFSETS)));
	}

	static_assert(path_entry<byte_class_path::avx512_vbmi2>::takes_pext, "its zeros are ordered by pext");
	NUMBER_STACK_AVX512_VBMI2 static window_mask in_order(window_mask bits, window_mask numbers, const unsigned char *,
	                                                      unsigned)
	{
		return _pext_u64(bits, numbers);
	}
};
#endif

#ifdef NUMBER_STACK_HAVE_AVX2_WINDOW
// The places of the set bits of each byte, the lowest first, eight bytes
// an entry: one load gives eight bits' offsets; and how many.
struct bit_places_table {
	std::uint64_t of[256];
	unsigned char count[256];
};

constexpr bit_places_table make_bit_places()
{
	bit_places_table table{};
	for (unsigned byte = 0; byte < 256; ++byte) {
		unsigned n = 0;
		for (unsigned bit = 0; bit < 8; ++bit)
			if ((byte >> bit) & 1)
				table.of[byte] |= std::uint64_t{bit} << (8 * n++);
		table.count[byte] = static_cast<unsigned char>(n);
	}
	return table;
}

inline constexpr bit_places_table BIT_PLACES = make_bit_places();

// A byte's bit at each place below 16, eight places a byte.
alignas(32) inline constexpr unsigned char BIT_AT_PLACE[32] = {
    1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};

// AVX2 has no byte compress nor masked byte move: the offsets come eight
// bits at a time from a table, and a mask is spread to bytes by a shuffle
// for a blend.  The zeros' order is a pext where the path takes it, else
// read at the numbers' places.
template <byte_class_path path>
struct avx2_window_reader {
	static constexpr bool built = true;
	using vectors = avx2_vectors;

	NUMBER_STACK_AVX2 static window_mask ones(const unsigned char *p)
	{
		__m256i one = _mm256_set1_epi8('1');
		__m256i low = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), one);
		__m256i high = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32)), one);
		return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
		       std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
	}

	// All ones in each byte whose bit of `bits` (byte k's in the lowest
	// 32 bits of the 64-bit lanes, bit k) is set: each byte takes the byte
	// of the mask that holds its bit, and keeps its bit alone.
	NUMBER_STACK_AVX2 static __m256i spread(__m256i bits)
	{
		const __m256i WHICH_BYTE = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
		                                            2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
		const __m256i BIT = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201u));
		return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(bits, WHICH_BYTE), BIT), BIT);
	}

	// Marks are few (a negative number with leading zeros): the blend
	// only where there are any.
	NUMBER_STACK_AVX2 static void copy_marked(unsigned char *copy, const unsigned char *p, window_mask marked)
	{
		__m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
		__m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
		if (marked != 0) [[unlikely]] {
			__m256i bits = _mm256_set1_epi64x(static_cast<long long>(marked));
			__m256i minus = _mm256_set1_epi8('-');
			low = _mm256_blendv_epi8(low, minus, spread(bits));
			high = _mm256_blendv_epi8(high, minus, spread(_mm256_srli_epi64(bits, 32)));
		}
		_mm256_storeu_si256(reinterpret_cast<__m256i *>(copy), low);
		_mm256_storeu_si256(reinterpret_cast<__m256i *>(copy + 32), high);
	}

	// Eight steps whatever the count, so that no loop's end mispredicts:
	// each stores its byte's eight places, moved to the byte's, after the
	// offsets before it.
	NUMBER_STACK_AVX2 static void offsets(window_mask numbers, unsigned char *at)
	{
		_mm256_storeu_si256(reinterpret_cast<__m256i *>(at), _mm256_setzero_si256());
		// The mask's bytes from memory: a byte loaded is one instruction,
		// one shifted out of a register two.
		unsigned char bytes[8];
		std::memcpy(bytes, &numbers, sizeof bytes);
		std::size_t count = 0;
		std::uint64_t base = 0;
#pragma GCC unroll 8
		for (unsigned i = 0; i < 8; ++i) {
			std::uint64_t places = BIT_PLACES.of[bytes[i]] + base;
			std::memcpy(at + count, &places, sizeof places);
			count += BIT_PLACES.count[bytes[i]];
			base += 0x0808080808080808u;
		}
	}

	// pext: one cycle on Intel and on AMD from Zen 3, tens in microcode
	// before (pext_is_slow).  Without it, each number's bit is looked up
	// at its place, 32 at once: the byte of `bits` that holds it by one
	// shuffle, the bit in that byte by another, and the count cuts off
	// the places of no meaning.
	NUMBER_STACK_AVX2 static window_mask in_order(window_mask bits, window_mask numbers, const unsigned char *at,
	                                              unsigned count)
	{
		if constexpr (path_entry<path>::takes_pext) {
			return _pext_u64(bits, numbers);
		} else {
			__m256i places = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
			__m256i bytes = _mm256_set1_epi64x(static_cast<long long>(bits));
			__m256i which_byte = _mm256_and_si256(_mm256_srli_epi16(places, 3), _mm256_set1_epi8(7));
			__m256i bit = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i *>(BIT_AT_PLACE)), places);
			__m256i held = _mm256_and_si256(_mm256_shuffle_epi8(bytes, which_byte), bit);
			auto in_order = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(held, bit)));
			return _bzhi_u32(in_order, count);
		}
	}
};

template <>
struct number_window_reader<byte_class_path::avx2> : avx2_window_reader<byte_class_path::avx2> {};

template <>
struct number_window_reader<byte_class_path::avx2_no_pext> : avx2_window_reader<byte_class_path::avx2_no_pext> {};

// AVX-512 without VBMI2 has no byte compress either: AVX2's reader on
// AVX-512's classes.
template <>
struct number_window_reader<byte_class_path::avx512> : avx2_window_reader<byte_class_path::avx512> {
	using vectors = avx512_vectors;
};
#endif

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
template <byte_class_path path>
[[gnu::always_inline]] inline bool read_number_window(const unsigned char *end, const unsigned char *&p,
                                                      unsigned char *copy, number_window &window)
{
	using reader = number_window_reader<path>;
	if (end - p < static_cast<std::ptrdiff_t>(WINDOW_SIZE))
		return false;
	byte_classes c = classify_window_with<typename reader::vectors>(p);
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
	window_mask ones = reader::ones(p);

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
	reader::copy_marked(copy, p, (negative_firsts >> 1) & ~signs);
	window_mask numbers = (firsts & ~negative_firsts) | (negative_firsts >> 1) | zeros;
	window.count = static_cast<unsigned>(std::popcount(numbers));
	reader::offsets(numbers, window.at);
	window.zeros = reader::in_order(zeros, numbers, window.at, window.count);
	p += reach;
	return true;
}

#endif
