// The AVX-512 VBMI2 window: its reader and its lines (number_window.h
// says what each does).
#ifndef NUMBER_STACK_AVX512_VBMI2_WINDOW_H
#define NUMBER_STACK_AVX512_VBMI2_WINDOW_H

#include <bit>
#include <cstdint>

#include "number_window.h"
#include "x86_window.h"

#ifdef NUMBER_STACK_HAVE_AVX512_VBMI2
// Its reader compresses the numbers' offsets and moves the '-' by a mask;
// its lines are four to a 512-bit store.
template <>
struct window_path<byte_class_path::avx512_vbmi2> : x86_window_kernels {
	using vectors = avx512_vectors;

	NUMBER_STACK_AVX512_VBMI2 static number_mask ones(const unsigned char *p)
	{
		return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), _mm512_set1_epi8('1'));
	}

	NUMBER_STACK_AVX512_VBMI2 static void copy_marked(unsigned char *copy, const unsigned char *p, number_mask marked)
	{
		_mm512_storeu_si512(copy, _mm512_mask_mov_epi8(_mm512_loadu_si512(p), marked, _mm512_set1_epi8('-')));
	}

	NUMBER_STACK_AVX512_VBMI2 static void offsets(number_mask numbers, unsigned char *at)
	{
		alignas(64) static constexpr unsigned char OFFSETS[64] = {
		    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
		    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
		    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
		_mm512_storeu_si512(at, _mm512_maskz_compress_epi8(numbers, _mm512_load_si512(OFFSETS)));
	}

	static_assert(path_entry<byte_class_path::avx512_vbmi2>::takes_pext, "its zeros are ordered by pext");
	NUMBER_STACK_AVX512_VBMI2 static number_mask in_order(number_mask bits, number_mask numbers, const unsigned char *,
	                                                      unsigned, const unsigned char *)
	{
		return _pext_u64(bits, numbers);
	}

	// The lines of the four texts at the offsets `at`, written at `to` in
	// one store of 64 bytes; returns where the next line goes.  Each text
	// takes a lane of 16 bytes; its end, the first byte below '!', is found
	// in every lane at once and made CR LF, and one compress keeps each
	// lane's line, into a register: into memory it is microcoded on Zen 4.
	NUMBER_STACK_AVX512_VBMI2 static char *write_four_lines(char *to, const unsigned char *texts,
	                                                        const unsigned char *at)
	{
		const std::uint64_t LANES = 0x0001000100010001u; // the first bit of each lane
		__m512i lines = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i *>(texts + at[0])));
		lines = _mm512_inserti32x4(lines, _mm_loadu_si128(reinterpret_cast<const __m128i *>(texts + at[1])), 1);
		lines = _mm512_inserti32x4(lines, _mm_loadu_si128(reinterpret_cast<const __m128i *>(texts + at[2])), 2);
		lines = _mm512_inserti32x4(lines, _mm_loadu_si128(reinterpret_cast<const __m128i *>(texts + at[3])), 3);
		std::uint64_t ended = _mm512_cmplt_epu8_mask(lines, _mm512_set1_epi8('!'));
		// Every lane has an end within its text's sixteen bytes, so that no
		// lane borrows from the next.
		std::uint64_t ends = ended & ~(ended - LANES);
		lines = _mm512_mask_mov_epi8(lines, ends, _mm512_set1_epi8('\r'));
		lines = _mm512_mask_mov_epi8(lines, ends << 1, _mm512_set1_epi8('\n'));
		std::uint64_t kept = (ends << 2) - LANES;
		_mm512_storeu_si512(to, _mm512_maskz_compress_epi8(kept, lines));
		return to + std::popcount(kept);
	}

	// The last store of four lines is 64 bytes, and the lines past the last
	// pop are CR LF alone.
	static constexpr unsigned LINES_PAST = 64 + 2 * 3;

	NUMBER_STACK_AVX512_VBMI2 static char *write_lines(char *o, const unsigned char *texts, const unsigned char *popped,
	                                                   unsigned count)
	{
		unsigned line = 0;
		do {
			o = write_four_lines(o, texts, popped + line);
			line += 4;
		} while (line < count);
		// The lines past the last pop are CR LF alone.
		return o - 2 * (line - count);
	}
};

#endif

#endif
