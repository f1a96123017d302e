// AVX2, with BMI1, BMI2 (shrx, blsr, andn, tzcnt, pext) and popcnt, which
// its loop takes too and its check asks for (Clang does not take AVX2 to
// imply popcnt): 32 bytes a step, and a window of 64 bytes of numbers
// taken as one step, on 32-bit targets too, its masks two registers each
// there.  Its stack kernels serve the AVX-512 window too (avx512.h).
#ifndef NUMBER_STACK_AVX2_H
#define NUMBER_STACK_AVX2_H

#include <cstddef>
#include <cstdint>

#include "sse2.h"
#include "../bytes/bit_places.h"
#include "../bytes/lines_one_at_a_time.h"

#ifdef NUMBER_STACK_HAVE_SSE2
#define NUMBER_STACK_HAVE_AVX2 1
#define NUMBER_STACK_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

// 32 bytes of `c`, in memory: GCC builds a broadcast constant anew in
// every window, three instructions each, where a compare can take it from
// memory as its operand.
template <char c>
struct avx2_splat {
	alignas(32) static constexpr char bytes[32] = {c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c,
	                                               c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
};

// A match is a byte of all ones.
struct avx2_vectors {
	static constexpr unsigned WIDTH = 32;
	using bytes = __m256i;
	using matches = __m256i;

	template <char c>
	NUMBER_STACK_AVX2 static __m256i splat()
	{
		__m256i x = _mm256_load_si256(reinterpret_cast<const __m256i *>(avx2_splat<c>::bytes));
		// Hides that the bytes are all `c`, which GCC would broadcast anew.
		__asm__("" : "+x"(x));
		return x;
	}

	NUMBER_STACK_AVX2 static void load(bytes &x, const unsigned char *p)
	{
		x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
	}

	template <char c>
	NUMBER_STACK_AVX2 static void equal(matches &m, const bytes &x) { m = _mm256_cmpeq_epi8(x, splat<c>()); }

	template <char low, char high>
	NUMBER_STACK_AVX2 static void in_range(matches &m, const bytes &x)
	{
		__m256i moved = _mm256_sub_epi8(x, splat<low>());
		m = _mm256_cmpeq_epi8(_mm256_min_epu8(moved, splat<high - low>()), moved);
	}

	NUMBER_STACK_AVX2 static void either(matches &m, const matches &a, const matches &b) { m = _mm256_or_si256(a, b); }

	NUMBER_STACK_AVX2 static window_mask mask(const matches &m)
	{
		return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
	}

	NUMBER_STACK_AVX2 static void add_masks(const matches &a, const matches &b, window_mask &first, window_mask &second, unsigned i)
	{
		first |= static_cast<window_mask>(mask(a) << i);
		second |= static_cast<window_mask>(mask(b) << i);
	}
};

// Counts as SSE2's, 32 bytes a step: more outruns the memory.
NUMBER_STACK_AVX2 inline std::size_t count_byte_avx2(const unsigned char *begin, const unsigned char *end,
                                                     unsigned char byte)
{
	const __m256i wanted = _mm256_set1_epi8(static_cast<char>(byte));
	std::size_t count = 0;
	while (end - begin >= 32) {
		std::size_t steps = std::min<std::size_t>(static_cast<std::size_t>(end - begin) / 32, 255);
		__m256i counters = _mm256_setzero_si256();
		for (std::size_t i = 0; i < steps; ++i, begin += 32)
			counters = _mm256_sub_epi8(counters, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(begin)), wanted));
		__m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
		__m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
		count += static_cast<std::size_t>(_mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4));
	}
	return count + count_byte_portable(begin, end, byte);
}

struct avx2_set : portable_set {
	static constexpr const char *name = "avx2";
	using vectors = avx2_vectors;
	static bool runs_on(const processor &cpu) { return cpu.avx2 && cpu.bmi1 && cpu.bmi2 && cpu.popcnt; }
	NUMBER_STACK_AVX2 static byte_classes classify(const unsigned char *p) { return classify_window_with<avx2_vectors>(p); }
	NUMBER_STACK_AVX2 static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_avx2(begin, end, byte);
	}
	template <auto path, typename Job, typename... Args>
	[[gnu::flatten]] NUMBER_STACK_AVX2 static auto enter(Args &...args)
	{
		return Job::template on<path>(args...);
	}
};

// The step's kernels: the stack's vector in a 128-bit register, moved
// eight numbers at a time by two byte shuffles, and a text copied with
// its length.
struct avx2_stack_kernels {
	using levels = __m128i;

	NUMBER_STACK_AVX2 static __m128i load_levels(const unsigned char *at)
	{
		return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
	}

	NUMBER_STACK_AVX2 static void store_levels(unsigned char *at, __m128i levels)
	{
		_mm_storeu_si128(reinterpret_cast<__m128i *>(at), levels);
	}

	// One shuffle takes the top eight levels and the eight numbers to
	// the pops' offsets and the pushes left; the other moves the levels
	// that stay.
	NUMBER_STACK_AVX2 static __m128i move_eight(__m128i levels, const unsigned char *eight, unsigned char copy_at,
	                                            const unsigned char *moved_by, const unsigned char *kept_by,
	                                            unsigned char *popped)
	{
		__m128i numbers = _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(eight)),
		                               _mm_set1_epi8(static_cast<char>(copy_at)));
		__m128i moved = _mm_shuffle_epi8(_mm_alignr_epi8(numbers, levels, 8),
		                                 _mm_load_si128(reinterpret_cast<const __m128i *>(moved_by)));
		_mm_storel_epi64(reinterpret_cast<__m128i *>(popped), moved);
		__m128i kept = _mm_shuffle_epi8(levels, _mm_load_si128(reinterpret_cast<const __m128i *>(kept_by)));
		return _mm_or_si128(kept, _mm_unpackhi_epi64(_mm_setzero_si128(), moved));
	}

	NUMBER_STACK_AVX2 static unsigned pops_of(unsigned pattern)
	{
		return static_cast<unsigned>(_mm_popcnt_u32(pattern));
	}

	NUMBER_STACK_AVX2 static std::size_t copy_text(void *to, const unsigned char *from)
	{
		__m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(to), text);
		__m128i bang = _mm_set1_epi8('!');
		// Hides that the bytes are all '!': GCC makes the compare with it a
		// minimum and a compare with ' ', an instruction more.
		__asm__("" : "+x"(bang));
		__m128i ended = _mm_cmpgt_epi8(bang, text);
		// A text with no end in sixteen bytes is one above the top, of no
		// meaning: its length is 64 (32 on a 32-bit target).
#if UINTPTR_MAX == 0xffffffffu
		return _tzcnt_u32(static_cast<unsigned>(_mm_movemask_epi8(ended)));
#else
		return _tzcnt_u64(static_cast<unsigned>(_mm_movemask_epi8(ended)));
#endif
	}
};

// The window: AVX2 has no byte compress nor masked byte move, so the
// offsets come eight bits at a time from a table, and a mask is spread to
// bytes by a shuffle for a blend; the zeros are gathered by pext; the
// lines are written one at a time.
struct avx2_window : avx2_stack_kernels, lines_one_at_a_time<avx2_stack_kernels> {
	static constexpr bool built = true;
	static constexpr bool takes_pext = true;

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
		const __m256i BIT = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201u));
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
	// before (pext_is_slow), where this path is not taken.
	NUMBER_STACK_AVX2 static number_mask zeros_among_numbers(number_mask zeros, number_mask numbers)
	{
#if UINTPTR_MAX == 0xffffffffu
		// pext has 32 bits here: each half's, the high one's after the low
		// one's numbers.
		auto low = static_cast<std::uint32_t>(numbers);
		return number_mask{_pext_u32(static_cast<std::uint32_t>(zeros), low)} |
		       number_mask{_pext_u32(static_cast<std::uint32_t>(zeros >> 32), static_cast<std::uint32_t>(numbers >> 32))}
		           << _mm_popcnt_u32(low);
#else
		return _pext_u64(zeros, numbers);
#endif
	}
};
#else
struct avx2_set : unbuilt_set {
	static constexpr const char *name = "avx2";
};
using avx2_window = no_window;
#endif

#endif
