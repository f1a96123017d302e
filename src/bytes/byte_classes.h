// The classes of a window's bytes at once, as bit masks: bit i stands for
// byte i.  Lets the reader find the numbers of a window without looking at
// its bytes one by one.  Each way to classify (a path) is here; which of
// them a run takes is byte_class_paths.h's.
#ifndef NUMBER_STACK_BYTE_CLASSES_H
#define NUMBER_STACK_BYTE_CLASSES_H

#include <cstdint>

#include "digits.h"

// On x86, SSE2, AVX2 and AVX-512 are built, each for the processors that
// have it.  SSE2 is the baseline of x86_64; the i686 target has none of
// them, so there every one is compiled for its own instructions, and the
// run's loop for each path with it (see replay.cpp).
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(NUMBER_STACK_PORTABLE)
#include <emmintrin.h>
#define NUMBER_STACK_HAVE_SSE2 1
#define NUMBER_STACK_HAVE_AVX 1
#ifdef __SSE2__
#define NUMBER_STACK_SSE2
#else
#define NUMBER_STACK_SSE2 __attribute__((target("sse2")))
#endif
#endif

// On little-endian aarch64, NEON, which every such processor has.
#if defined(__aarch64__) && defined(__ARM_NEON) && defined(__GNUC__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && !defined(NUMBER_STACK_PORTABLE)
#include <arm_neon.h>
#define NUMBER_STACK_HAVE_NEON 1
#endif

// A window is as many bytes as a general register has bits, so that each
// of its masks is one register: 64 bytes on a 64-bit target, 32 on a
// 32-bit one, which would otherwise spend two registers and two to four
// instructions on every step of every mask.
// NUMBER_STACK_NARROW_WINDOW asks for 32 on any target, so that a 64-bit
// machine tests the 32-bit windows on every path it has.
#if UINTPTR_MAX == 0xffffffffu || defined(NUMBER_STACK_NARROW_WINDOW)
#define NUMBER_STACK_WINDOW_32 1
using window_mask = std::uint32_t;
#else
using window_mask = std::uint64_t;
#endif
inline constexpr unsigned WINDOW_SIZE = 8 * sizeof(window_mask);
inline constexpr window_mask LAST_BYTE = window_mask{1} << (WINDOW_SIZE - 1);

struct byte_classes {
	window_mask digits;           // '0' to '9'
	window_mask zero_digits;      // '0'
	window_mask signs;            // '+' and '-'
	window_mask plus_signs;       // '+'
	window_mask blanks;           // tab, LF, VT, FF, CR and space
	window_mask carriage_returns; // CR
};

// The high bits of a chunk's eight bytes, gathered by a multiply into the
// top byte and brought down: bit i for byte i.
inline window_mask gather_high_bits(std::uint64_t high_bits)
{
	return static_cast<window_mask>((high_bits >> 7) * 0x0102040810204080u >> 56);
}

// Portable: eight bytes at a time.
inline byte_classes classify_window_portable(const unsigned char *p)
{
	byte_classes classes = {0, 0, 0, 0, 0, 0};
	for (unsigned i = 0; i < WINDOW_SIZE; i += 8) {
		std::uint64_t chunk = load_chunk(p + i);
		std::uint64_t plus = bytes_equal(chunk, '+');
		classes.digits |= gather_high_bits(digit_bits(chunk_values(chunk))) << i;
		classes.zero_digits |= gather_high_bits(bytes_equal(chunk, '0')) << i;
		classes.signs |= gather_high_bits(plus | bytes_equal(chunk, '-')) << i;
		classes.plus_signs |= gather_high_bits(plus) << i;
		classes.blanks |= gather_high_bits(blank_bits(chunk)) << i;
		classes.carriage_returns |= gather_high_bits(bytes_equal(chunk, '\r')) << i;
	}
	return classes;
}

#ifdef NUMBER_STACK_HAVE_SSE2
// 0xFF in each byte of x that is at most `limit`, unsigned.
NUMBER_STACK_SSE2 inline __m128i bytes_at_most(__m128i x, char limit)
{
	return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(limit)), x);
}

// The mask of 16 compare results, placed at bit i.
NUMBER_STACK_SSE2 inline window_mask compare_mask(__m128i compared, unsigned i)
{
	return static_cast<window_mask>(static_cast<window_mask>(static_cast<std::uint16_t>(_mm_movemask_epi8(compared))) << i);
}

// SSE2: sixteen bytes at a time.
NUMBER_STACK_SSE2 inline byte_classes classify_window_sse2(const unsigned char *p)
{
	byte_classes classes = {0, 0, 0, 0, 0, 0};
	for (unsigned i = 0; i < WINDOW_SIZE; i += 16) {
		__m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
		__m128i digit = bytes_at_most(_mm_sub_epi8(x, _mm_set1_epi8('0')), 9);
		__m128i plus = _mm_cmpeq_epi8(x, _mm_set1_epi8('+'));
		__m128i sign = _mm_or_si128(plus, _mm_cmpeq_epi8(x, _mm_set1_epi8('-')));
		__m128i blank = _mm_or_si128(bytes_at_most(_mm_sub_epi8(x, _mm_set1_epi8('\t')), 4),
		                             _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
		classes.digits |= compare_mask(digit, i);
		classes.zero_digits |= compare_mask(_mm_cmpeq_epi8(x, _mm_set1_epi8('0')), i);
		classes.signs |= compare_mask(sign, i);
		classes.plus_signs |= compare_mask(plus, i);
		classes.blanks |= compare_mask(blank, i);
		classes.carriage_returns |= compare_mask(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')), i);
	}
	return classes;
}
#endif

#ifdef NUMBER_STACK_HAVE_AVX
#include <immintrin.h>

// Each wider path is compiled for its own instructions alone: callers must
// check byte_class_path_supported first, and are compiled for them too if
// they are to inline them.
#define NUMBER_STACK_AVX2 __attribute__((target("avx2,bmi,bmi2")))
#ifdef NUMBER_STACK_WINDOW_32
// A window of 32 bytes: AVX-512's compares into masks, on 256 bits.
#define NUMBER_STACK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,bmi,bmi2")))
#define NUMBER_STACK_AVX512_OP(name) _mm256_##name
#else
#define NUMBER_STACK_AVX512 __attribute__((target("avx512f,avx512bw,bmi,bmi2")))
#define NUMBER_STACK_AVX512_OP(name) _mm512_##name
// AVX-512 with VBMI2's byte compress, and popcnt: a window of 64 bytes
// taken as one step (number_window.h).
#define NUMBER_STACK_HAVE_AVX512_VBMI2 1
#define NUMBER_STACK_AVX512_VBMI2 __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

// 32 bytes of `c`, in memory: GCC builds a broadcast constant anew in
// every window, three instructions each, where a compare can take it from
// memory as its operand.
template <char c>
struct avx2_splat {
	alignas(32) static constexpr char bytes[32] = {c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c,
	                                               c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
};

template <char c>
NUMBER_STACK_AVX2 inline __m256i avx2_set()
{
	__m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i *>(avx2_splat<c>::bytes));
	// Hides that the bytes are all `c`, which GCC would broadcast anew.
	__asm__("" : "+x"(bytes));
	return bytes;
}

// The mask of 32 compare results, placed at bit i.
NUMBER_STACK_AVX2 inline window_mask avx2_mask(__m256i compared, unsigned i)
{
	return static_cast<window_mask>(static_cast<window_mask>(static_cast<std::uint32_t>(_mm256_movemask_epi8(compared))) << i);
}

// 0xFF in each byte of x that is at most `limit`, unsigned.
template <char limit>
NUMBER_STACK_AVX2 inline __m256i avx2_at_most(__m256i x)
{
	return _mm256_cmpeq_epi8(_mm256_min_epu8(x, avx2_set<limit>()), x);
}

template <char c>
NUMBER_STACK_AVX2 inline __m256i avx2_equal(__m256i x)
{
	return _mm256_cmpeq_epi8(x, avx2_set<c>());
}

#ifdef NUMBER_STACK_WINDOW_32
using avx512_bytes = __m256i;
#else
using avx512_bytes = __m512i;
#endif

NUMBER_STACK_AVX512 inline window_mask avx512_equal(avx512_bytes x, char c)
{
	return NUMBER_STACK_AVX512_OP(cmpeq_epi8_mask)(x, NUMBER_STACK_AVX512_OP(set1_epi8)(c));
}

NUMBER_STACK_AVX512 inline window_mask avx512_at_most(avx512_bytes x, char limit)
{
	return NUMBER_STACK_AVX512_OP(cmple_epu8_mask)(x, NUMBER_STACK_AVX512_OP(set1_epi8)(limit));
}

NUMBER_STACK_AVX2 inline byte_classes classify_window_avx2(const unsigned char *p)
{
	byte_classes classes = {0, 0, 0, 0, 0, 0};
	for (unsigned i = 0; i < WINDOW_SIZE; i += 32) {
		__m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
		__m256i plus = avx2_equal<'+'>(x);
		classes.digits |= avx2_mask(avx2_at_most<9>(_mm256_sub_epi8(x, avx2_set<'0'>())), i);
		classes.zero_digits |= avx2_mask(avx2_equal<'0'>(x), i);
		classes.signs |= avx2_mask(_mm256_or_si256(plus, avx2_equal<'-'>(x)), i);
		classes.plus_signs |= avx2_mask(plus, i);
		classes.blanks |= avx2_mask(_mm256_or_si256(avx2_at_most<4>(_mm256_sub_epi8(x, avx2_set<'\t'>())), avx2_equal<' '>(x)), i);
		classes.carriage_returns |= avx2_mask(avx2_equal<'\r'>(x), i);
	}
	return classes;
}

NUMBER_STACK_AVX512 inline byte_classes classify_window_avx512(const unsigned char *p)
{
	// One register holds the window; each compare gives its mask.
#ifdef NUMBER_STACK_WINDOW_32
	avx512_bytes x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
#else
	avx512_bytes x = _mm512_loadu_si512(p);
#endif
	window_mask plus = avx512_equal(x, '+');
	return {
	    avx512_at_most(NUMBER_STACK_AVX512_OP(sub_epi8)(x, NUMBER_STACK_AVX512_OP(set1_epi8)('0')), 9),
	    avx512_equal(x, '0'),
	    static_cast<window_mask>(plus | avx512_equal(x, '-')),
	    plus,
	    static_cast<window_mask>(avx512_at_most(NUMBER_STACK_AVX512_OP(sub_epi8)(x, NUMBER_STACK_AVX512_OP(set1_epi8)('\t')), 4) |
	                             avx512_equal(x, ' ')),
	    avx512_equal(x, '\r'),
	};
}
#else
#define NUMBER_STACK_AVX2
#define NUMBER_STACK_AVX512
#endif
#ifndef NUMBER_STACK_HAVE_SSE2
#define NUMBER_STACK_SSE2
#endif

#ifdef NUMBER_STACK_HAVE_NEON
// NEON has no movemask.  Each compare's bytes keep one bit, the bit of
// their place among eight; then pairwise adds, which cannot carry since
// no two bytes added share a bit, gather sixteen bytes' bits into two
// bytes a round.  Two classes share the last round, a mask in each half.
struct neon_bytes {
	uint8x16_t part[WINDOW_SIZE / 16];
};

inline uint8x16_t neon_gather(const neon_bytes &compared)
{
	const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
	uint8x16_t bits[WINDOW_SIZE / 16];
	for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
		bits[i] = vandq_u8(compared.part[i], place);
	uint8x16_t low = vpaddq_u8(bits[0], bits[1]);
	if constexpr (WINDOW_SIZE == 64)
		return vpaddq_u8(low, vpaddq_u8(bits[2], bits[3]));
	else
		return vpaddq_u8(low, low);
}

// The masks of two classes: a's in the first, b's in the second.
inline void neon_masks(const neon_bytes &a, const neon_bytes &b, window_mask &first, window_mask &second)
{
	uint8x16_t both = vpaddq_u8(neon_gather(a), neon_gather(b));
	if constexpr (WINDOW_SIZE == 64) {
		first = vgetq_lane_u64(vreinterpretq_u64_u8(both), 0);
		second = vgetq_lane_u64(vreinterpretq_u64_u8(both), 1);
	} else {
		first = vgetq_lane_u32(vreinterpretq_u32_u8(both), 0);
		second = vgetq_lane_u32(vreinterpretq_u32_u8(both), 2);
	}
}

inline byte_classes classify_window_neon(const unsigned char *p)
{
	neon_bytes digits, zero_digits, signs, plus_signs, blanks, carriage_returns;
	for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i) {
		uint8x16_t x = vld1q_u8(p + 16 * i);
		uint8x16_t plus = vceqq_u8(x, vdupq_n_u8('+'));
		digits.part[i] = vcleq_u8(vsubq_u8(x, vdupq_n_u8('0')), vdupq_n_u8(9));
		zero_digits.part[i] = vceqq_u8(x, vdupq_n_u8('0'));
		signs.part[i] = vorrq_u8(plus, vceqq_u8(x, vdupq_n_u8('-')));
		plus_signs.part[i] = plus;
		blanks.part[i] = vorrq_u8(vcleq_u8(vsubq_u8(x, vdupq_n_u8('\t')), vdupq_n_u8(4)),
		                          vceqq_u8(x, vdupq_n_u8(' ')));
		carriage_returns.part[i] = vceqq_u8(x, vdupq_n_u8('\r'));
	}
	byte_classes classes;
	neon_masks(digits, zero_digits, classes.digits, classes.zero_digits);
	neon_masks(signs, plus_signs, classes.signs, classes.plus_signs);
	neon_masks(blanks, carriage_returns, classes.blanks, classes.carriage_returns);
	return classes;
}
#endif

#endif
