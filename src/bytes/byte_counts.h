// How many bytes of a range equal one byte, with each path's vectors: the
// line ends that every position in a message rests on are counted a block
// at a time, never a number at a time.
#ifndef NUMBER_STACK_BYTE_COUNTS_H
#define NUMBER_STACK_BYTE_COUNTS_H

#include <algorithm>
#include <cstddef>

#include "instruction_sets.h"

// Portable, and the tail of the vector counts: runs of at most 255 bytes
// with a byte-sized counter.
[[gnu::always_inline]] inline std::size_t count_byte_portable(const unsigned char *begin, const unsigned char *end,
                                                              unsigned char byte)
{
	std::size_t count = 0;
	while (begin != end) {
		std::size_t run = std::min<std::size_t>(static_cast<std::size_t>(end - begin), 255);
		unsigned char in_run = 0;
		for (std::size_t i = 0; i < run; ++i)
			in_run = static_cast<unsigned char>(in_run + (begin[i] == byte));
		count += in_run;
		begin += run;
	}
	return count;
}

#ifdef NUMBER_STACK_HAVE_SSE2
// Sixteen bytes a step: each step subtracts its compare's -1s from byte
// counters, which 255 steps cannot overflow, then adds them up.
NUMBER_STACK_SSE2 inline std::size_t count_byte_sse2(const unsigned char *begin, const unsigned char *end,
                                                     unsigned char byte)
{
	const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
	std::size_t count = 0;
	while (end - begin >= 16) {
		std::size_t steps = std::min<std::size_t>(static_cast<std::size_t>(end - begin) / 16, 255);
		__m128i counters = _mm_setzero_si128();
		for (std::size_t i = 0; i < steps; ++i, begin += 16)
			counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(begin)), wanted));
		__m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
		count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
	}
	return count + count_byte_portable(begin, end, byte);
}
#endif

#ifdef NUMBER_STACK_HAVE_AVX2_AVX512
// The same, 32 bytes a step.  Every processor with AVX-512 has AVX2, and
// 32 bytes a step already outrun the memory.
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
#endif

#ifdef NUMBER_STACK_HAVE_NEON
// The same with NEON, 64 bytes a step, then sixteen.
inline std::size_t count_byte_neon(const unsigned char *begin, const unsigned char *end, unsigned char byte)
{
	const uint8x16_t wanted = vdupq_n_u8(byte);
	std::size_t count = 0;
	// 64 bytes a step, one load of four registers: each counter byte takes
	// up to 4 a step, so 63 steps at most before it is added up.
	while (end - begin >= 64) {
		std::size_t steps = std::min<std::size_t>(static_cast<std::size_t>(end - begin) / 64, 63);
		uint8x16_t counters = vdupq_n_u8(0);
		for (std::size_t i = 0; i < steps; ++i, begin += 64) {
			uint8x16x4_t x = vld1q_u8_x4(begin);
			uint8x16_t low = vaddq_u8(vceqq_u8(x.val[0], wanted), vceqq_u8(x.val[1], wanted));
			uint8x16_t high = vaddq_u8(vceqq_u8(x.val[2], wanted), vceqq_u8(x.val[3], wanted));
			counters = vsubq_u8(counters, vaddq_u8(low, high));
		}
		count += vaddlvq_u8(counters);
	}
	while (end - begin >= 16) {
		std::size_t steps = std::min<std::size_t>(static_cast<std::size_t>(end - begin) / 16, 255);
		uint8x16_t counters = vdupq_n_u8(0);
		for (std::size_t i = 0; i < steps; ++i, begin += 16)
			counters = vsubq_u8(counters, vceqq_u8(vld1q_u8(begin), wanted));
		count += vaddlvq_u8(counters);
	}
	return count + count_byte_portable(begin, end, byte);
}

// How many bytes of a range come before the first that equals `byte`:
// the range's size where none does.  The C library's memchr on aarch64
// looks at 32 bytes a turn in 12 instructions; this at 64 in 10.
inline std::size_t bytes_before_neon(const unsigned char *begin, const unsigned char *end, unsigned char byte)
{
	const uint8x16_t wanted = vdupq_n_u8(byte);
	const unsigned char *p = begin;
	for (; end - p >= 64; p += 64) {
		uint8x16x4_t x = vld1q_u8_x4(p);
		uint8x16_t low = vorrq_u8(vceqq_u8(x.val[0], wanted), vceqq_u8(x.val[1], wanted));
		uint8x16_t high = vorrq_u8(vceqq_u8(x.val[2], wanted), vceqq_u8(x.val[3], wanted));
		if (vmaxvq_u8(vorrq_u8(low, high)) != 0)
			break;
	}
	while (p != end && *p != byte)
		++p;
	return static_cast<std::size_t>(p - begin);
}
#endif

#endif
