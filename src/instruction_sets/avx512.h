// AVX-512 with VBMI2, Ice Lake's set and Zen 4's, on x86_64: the whole
// 64-byte window in one register, its compares' results masks; a window of
// numbers as one step, whose offsets one byte compress gives and whose
// lines go four to a store.  Not taken with AVX-512 F and BW alone
// (Skylake-SP to Cooper Lake): without the byte compress, AVX-512 gained
// 0.6 % on numbers of every length and lost 2 % on short ones against
// AVX2, measured (doc/speed.md).  The stack's kernels and the count are
// AVX2's, which every such processor has.
#ifndef NUMBER_STACK_AVX512_H
#define NUMBER_STACK_AVX512_H

#include <bit>
#include <cstdint>

#include "avx2.h"

#if defined(NUMBER_STACK_HAVE_AVX2) && !defined(NUMBER_STACK_WINDOW_32)
#define NUMBER_STACK_HAVE_AVX512 1
#define NUMBER_STACK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))

struct avx512_vectors {
	static constexpr unsigned WIDTH = 64;
	using bytes = __m512i;
	using matches = window_mask;

	NUMBER_STACK_AVX512 static void load(bytes &x, const unsigned char *p) { x = _mm512_loadu_si512(p); }

	template <char c>
	NUMBER_STACK_AVX512 static void equal(matches &m, const bytes &x) { m = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(c)); }

	template <char low, char high>
	NUMBER_STACK_AVX512 static void in_range(matches &m, const bytes &x)
	{
		m = _mm512_cmple_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8(low)), _mm512_set1_epi8(high - low));
	}

	NUMBER_STACK_AVX512 static void either(matches &m, const matches &a, const matches &b) { m = a | b; }

	// One step a window: i is 0.
	NUMBER_STACK_AVX512 static void add_masks(matches a, matches b, window_mask &first, window_mask &second, unsigned)
	{
		first |= a;
		second |= b;
	}
};

struct avx512_set : avx2_set {
	static constexpr const char *name = "avx512vbmi2";
	using vectors = avx512_vectors;
	static bool runs_on(const processor &cpu)
	{
		return cpu.avx512f && cpu.avx512bw && cpu.avx512vbmi2 && cpu.bmi1 && cpu.bmi2 && cpu.popcnt;
	}
	NUMBER_STACK_AVX512 static byte_classes classify(const unsigned char *p) { return classify_window_with<avx512_vectors>(p); }
	template <auto path, typename Job, typename... Args>
	[[gnu::flatten]] NUMBER_STACK_AVX512 static auto enter(Args &...args)
	{
		return Job::template on<path>(args...);
	}
};

// The reader compresses the numbers' offsets and moves the '-' by a mask;
// the lines are four to a 512-bit store.
struct avx512_window : avx2_stack_kernels {
	static constexpr bool built = true;
	static constexpr bool takes_pext = true;

	NUMBER_STACK_AVX512 static number_mask ones(const unsigned char *p)
	{
		return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), _mm512_set1_epi8('1'));
	}

	NUMBER_STACK_AVX512 static void copy_marked(unsigned char *copy, const unsigned char *p, number_mask marked)
	{
		_mm512_storeu_si512(copy, _mm512_mask_mov_epi8(_mm512_loadu_si512(p), marked, _mm512_set1_epi8('-')));
	}

	NUMBER_STACK_AVX512 static void offsets(number_mask numbers, unsigned char *at)
	{
		alignas(64) static constexpr unsigned char OFFSETS[64] = {
		    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
		    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
		    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
		_mm512_storeu_si512(at, _mm512_maskz_compress_epi8(numbers, _mm512_load_si512(OFFSETS)));
	}

	NUMBER_STACK_AVX512 static number_mask zeros_among_numbers(number_mask zeros, number_mask numbers)
	{
		return _pext_u64(zeros, numbers);
	}

	// The lines of the four texts at the offsets `at`, written at `to` in
	// one store of 64 bytes; returns where the next line goes.  Each text
	// takes a lane of 16 bytes; its end, the first byte below '!', is found
	// in every lane at once and made CR LF, and one compress keeps each
	// lane's line, into a register: into memory it is microcoded on Zen 4.
	NUMBER_STACK_AVX512 static char *write_four_lines(char *to, const unsigned char *texts, const unsigned char *at)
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

	NUMBER_STACK_AVX512 static char *write_lines(char *o, const unsigned char *texts, const unsigned char *popped,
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
#else
struct avx512_set : unbuilt_set {
	static constexpr const char *name = "avx512vbmi2";
};
using avx512_window = no_window;
#endif

#endif
