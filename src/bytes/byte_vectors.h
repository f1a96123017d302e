// Each path's vectors, as thin as the classifier needs them: the bytes
// loaded, compares of every byte with one byte or a range, the or of two
// compares, and the masks they make, two classes at a time.  A type for
// each path:
//   WIDTH                        bytes a step;
//   bytes, matches               the loaded bytes and a compare's result;
//   load(x, p)                   x = the WIDTH bytes at p;
//   equal<c>(m, x)               m = the bytes of x that are c;
//   in_range<low, high>(m, x)    m = those from low to high, both below
//                                0x80;
//   either(m, a, b)              m = those in a or b;
//   add_masks(a, b, first, second, i)
//                                a's mask into first and b's into second,
//                                from bit i: bit i + k for byte k.
// The classifier is written once over them (byte_classes.h).  Vectors go
// by reference, never by value: the classifier is compiled for no
// instruction set of its own, and a vector passed by value there would
// change the calling convention (a compiler may refuse it).
#ifndef NUMBER_STACK_BYTE_VECTORS_H
#define NUMBER_STACK_BYTE_VECTORS_H

#include <cstdint>

#include "digits.h"
#include "instruction_sets.h"
#include "window.h"

// Portable: eight bytes in a general register, a match the high bit of its
// byte.
struct portable_vectors {
	static constexpr unsigned WIDTH = 8;
	using bytes = std::uint64_t;
	using matches = std::uint64_t;

	static void load(bytes &x, const unsigned char *p) { x = load_chunk(p); }

	template <char c>
	static void equal(matches &m, const bytes &x) { m = bytes_equal(x, c); }

	template <char low, char high>
	static void in_range(matches &m, const bytes &x)
	{
		// Where low's bits are clear under the range's, an exclusive or
		// moves the range onto 0 to high - low and nothing else there.
		if constexpr (low % 16 == 0 && high - low < 16)
			m = values_at_most(x ^ (static_cast<unsigned char>(low) * LOW_BITS), high - low);
		else
			m = bytes_between(x, low, high);
	}

	static void either(matches &m, const matches &a, const matches &b) { m = a | b; }

	// The high bits gathered by a multiply into the top byte and brought
	// down.
	static window_mask mask(matches m) { return static_cast<window_mask>((m >> 7) * 0x0102040810204080u >> 56); }

	static void add_masks(matches a, matches b, window_mask &first, window_mask &second, unsigned i)
	{
		first |= static_cast<window_mask>(mask(a) << i);
		second |= static_cast<window_mask>(mask(b) << i);
	}
};

#ifdef NUMBER_STACK_HAVE_SSE2
// SSE2: sixteen bytes, a match a byte of all ones.
struct sse2_vectors {
	static constexpr unsigned WIDTH = 16;
	using bytes = __m128i;
	using matches = __m128i;

	NUMBER_STACK_SSE2 static void load(bytes &x, const unsigned char *p)
	{
		x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
	}

	template <char c>
	NUMBER_STACK_SSE2 static void equal(matches &m, const bytes &x) { m = _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); }

	// Unsigned, after a subtract: at most high - low where the minimum is x.
	template <char low, char high>
	NUMBER_STACK_SSE2 static void in_range(matches &m, const bytes &x)
	{
		__m128i moved = _mm_sub_epi8(x, _mm_set1_epi8(low));
		m = _mm_cmpeq_epi8(_mm_min_epu8(moved, _mm_set1_epi8(high - low)), moved);
	}

	NUMBER_STACK_SSE2 static void either(matches &m, const matches &a, const matches &b) { m = _mm_or_si128(a, b); }

	NUMBER_STACK_SSE2 static window_mask mask(const matches &m)
	{
		return static_cast<std::uint16_t>(_mm_movemask_epi8(m));
	}

	NUMBER_STACK_SSE2 static void add_masks(const matches &a, const matches &b, window_mask &first, window_mask &second, unsigned i)
	{
		first |= static_cast<window_mask>(mask(a) << i);
		second |= static_cast<window_mask>(mask(b) << i);
	}
};
#endif

#ifdef NUMBER_STACK_HAVE_AVX2_AVX512
// 32 bytes of `c`, in memory: GCC builds a broadcast constant anew in
// every window, three instructions each, where a compare can take it from
// memory as its operand.
template <char c>
struct avx2_splat {
	alignas(32) static constexpr char bytes[32] = {c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c,
	                                               c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
};

// AVX2: 32 bytes, a match a byte of all ones.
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

// AVX-512: the whole window in one register, a compare's result its mask.
struct avx512_vectors {
	static constexpr unsigned WIDTH = WINDOW_SIZE;
	using matches = window_mask;
#ifdef NUMBER_STACK_WINDOW_32
	using bytes = __m256i;

	NUMBER_STACK_AVX512 static void load(bytes &x, const unsigned char *p)
	{
		x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
	}

	template <char c>
	NUMBER_STACK_AVX512 static void equal(matches &m, const bytes &x) { m = _mm256_cmpeq_epi8_mask(x, _mm256_set1_epi8(c)); }

	template <char low, char high>
	NUMBER_STACK_AVX512 static void in_range(matches &m, const bytes &x)
	{
		m = _mm256_cmple_epu8_mask(_mm256_sub_epi8(x, _mm256_set1_epi8(low)), _mm256_set1_epi8(high - low));
	}
#else
	using bytes = __m512i;

	NUMBER_STACK_AVX512 static void load(bytes &x, const unsigned char *p) { x = _mm512_loadu_si512(p); }

	template <char c>
	NUMBER_STACK_AVX512 static void equal(matches &m, const bytes &x) { m = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(c)); }

	template <char low, char high>
	NUMBER_STACK_AVX512 static void in_range(matches &m, const bytes &x)
	{
		m = _mm512_cmple_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8(low)), _mm512_set1_epi8(high - low));
	}
#endif

	NUMBER_STACK_AVX512 static void either(matches &m, const matches &a, const matches &b) { m = a | b; }

	// One step a window: i is 0.
	NUMBER_STACK_AVX512 static void add_masks(matches a, matches b, window_mask &first, window_mask &second, unsigned)
	{
		first |= a;
		second |= b;
	}
};
#endif

#ifdef NUMBER_STACK_HAVE_NEON
// NEON: the whole window in registers of sixteen bytes, a match a byte of
// all ones.  NEON has no movemask.  Each compare's bytes keep one bit, the
// bit of their place among eight; then pairwise adds, which cannot carry
// since no two bytes added share a bit, gather sixteen bytes' bits into
// two bytes a round.  Two classes share the last round, a mask in each
// half.
struct neon_vectors {
	static constexpr unsigned WIDTH = WINDOW_SIZE;
	struct bytes {
		uint8x16_t part[WINDOW_SIZE / 16];
	};
	using matches = bytes;

	static void load(bytes &x, const unsigned char *p)
	{
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			x.part[i] = vld1q_u8(p + 16 * i);
	}

	template <char c>
	static void equal(matches &m, const bytes &x)
	{
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			m.part[i] = vceqq_u8(x.part[i], vdupq_n_u8(c));
	}

	template <char low, char high>
	static void in_range(matches &m, const bytes &x)
	{
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			m.part[i] = vcleq_u8(vsubq_u8(x.part[i], vdupq_n_u8(low)), vdupq_n_u8(high - low));
	}

	static void either(matches &m, const matches &a, const matches &b)
	{
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			m.part[i] = vorrq_u8(a.part[i], b.part[i]);
	}

	static uint8x16_t gather(const matches &m)
	{
		const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
		uint8x16_t bits[WINDOW_SIZE / 16];
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			bits[i] = vandq_u8(m.part[i], place);
		uint8x16_t low = vpaddq_u8(bits[0], bits[1]);
		if constexpr (WINDOW_SIZE == 64)
			return vpaddq_u8(low, vpaddq_u8(bits[2], bits[3]));
		else
			return vpaddq_u8(low, low);
	}

	// One step a window: i is 0.
	static void add_masks(const matches &a, const matches &b, window_mask &first, window_mask &second, unsigned)
	{
		uint8x16_t both = vpaddq_u8(gather(a), gather(b));
		if constexpr (WINDOW_SIZE == 64) {
			first |= vgetq_lane_u64(vreinterpretq_u64_u8(both), 0);
			second |= vgetq_lane_u64(vreinterpretq_u64_u8(both), 1);
		} else {
			first |= vgetq_lane_u32(vreinterpretq_u32_u8(both), 0);
			second |= vgetq_lane_u32(vreinterpretq_u32_u8(both), 2);
		}
	}
};
#endif

#endif
