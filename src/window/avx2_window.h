// The AVX2 window, which AVX-512 without VBMI2 takes too: its reader and
// its lines (number_window.h says what each does).
#ifndef NUMBER_STACK_AVX2_WINDOW_H
#define NUMBER_STACK_AVX2_WINDOW_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bit_places.h"
#include "lines_one_at_a_time.h"
#include "number_window.h"
#include "x86_window.h"

#ifdef NUMBER_STACK_HAVE_AVX2_WINDOW
// AVX2 has no byte compress nor masked byte move: the offsets come eight
// bits at a time from a table, and a mask is spread to bytes by a shuffle
// for a blend.  The zeros' order is a pext where the path takes it, else
// read at the numbers' places.  The lines are written one at a time.
template <byte_class_path path>
struct avx2_window : x86_window_kernels, lines_one_at_a_time<x86_window_kernels> {
	using vectors = avx2_vectors;

	// A byte's bit at each place of eight, in every eight bytes: a byte
	// shuffle by a place below 16 gives its bit.
	NUMBER_STACK_AVX2 static __m256i bit_at_place()
	{
		return _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201u));
	}

	NUMBER_STACK_AVX2 static number_mask ones(const unsigned char *p)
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
		const __m256i BIT = bit_at_place();
		return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(bits, WHICH_BYTE), BIT), BIT);
	}

	// Marks are few (a negative number with leading zeros): the blend
	// only where there are any.
	NUMBER_STACK_AVX2 static void copy_marked(unsigned char *copy, const unsigned char *p, number_mask marked)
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

	NUMBER_STACK_AVX2 static void offsets(number_mask numbers, unsigned char *at)
	{
		offsets_by_bit_places(numbers, at);
	}

	// pext: one cycle on Intel and on AMD from Zen 3, tens in microcode
	// before (pext_is_slow).  Without it, each number's bit is looked up
	// at its place, 32 at once: the byte of `bits` that holds it by one
	// shuffle, the bit in that byte by another, and the count cuts off
	// the places of no meaning.
	NUMBER_STACK_AVX2 static number_mask in_order(number_mask bits, number_mask numbers, const unsigned char *at,
	                                              unsigned count, const unsigned char *)
	{
		if constexpr (path_entry<path>::takes_pext) {
#if UINTPTR_MAX == 0xffffffffu
			// pext has 32 bits here: each half's, the high one's after the
			// low one's numbers.
			auto low = static_cast<std::uint32_t>(numbers), low_bits = static_cast<std::uint32_t>(bits);
			return number_mask{_pext_u32(low_bits, low)} |
			       number_mask{_pext_u32(static_cast<std::uint32_t>(bits >> 32), static_cast<std::uint32_t>(numbers >> 32))}
			           << _mm_popcnt_u32(low);
#else
			return _pext_u64(bits, numbers);
#endif
		} else {
			__m256i places = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
			__m256i bytes = _mm256_set1_epi64x(static_cast<long long>(bits));
			__m256i which_byte = _mm256_and_si256(_mm256_srli_epi16(places, 3), _mm256_set1_epi8(7));
			__m256i bit = _mm256_shuffle_epi8(bit_at_place(), places);
			__m256i held = _mm256_and_si256(_mm256_shuffle_epi8(bytes, which_byte), bit);
			auto in_order = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(held, bit)));
			return _bzhi_u32(in_order, count);
		}
	}
};

template <>
struct window_path<byte_class_path::avx2> : avx2_window<byte_class_path::avx2> {};

template <>
struct window_path<byte_class_path::avx2_no_pext> : avx2_window<byte_class_path::avx2_no_pext> {};

// AVX-512 without VBMI2 has no byte compress either: AVX2's window on
// AVX-512's classes.
template <>
struct window_path<byte_class_path::avx512> : avx2_window<byte_class_path::avx512> {
	using vectors = avx512_vectors;
};
#endif

#endif
