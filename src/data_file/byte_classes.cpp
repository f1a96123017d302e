// The classifiers for wider vectors than the build's target has, and the
// check of which ones this processor runs.
#include "byte_classes.h"

#ifdef NUMBER_STACK_HAVE_AVX
#include <immintrin.h>

// Each is compiled for its own instructions alone, so that nothing else in
// the program uses them.
#define NUMBER_STACK_AVX2 __attribute__((target("avx2")))
#define NUMBER_STACK_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

// The mask of 32 compare results, placed at bit i.
NUMBER_STACK_AVX2 std::uint64_t mask(__m256i compared, unsigned i)
{
	return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(compared))) << i;
}

// 0xFF in each byte of x that is at most `limit`, unsigned.
NUMBER_STACK_AVX2 __m256i at_most(__m256i x, char limit)
{
	return _mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(limit)), x);
}

NUMBER_STACK_AVX2 __m256i equal(__m256i x, char c)
{
	return _mm256_cmpeq_epi8(x, _mm256_set1_epi8(c));
}

NUMBER_STACK_AVX512 std::uint64_t equal(__m512i x, char c)
{
	return _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(c));
}

NUMBER_STACK_AVX512 std::uint64_t at_most(__m512i x, char limit)
{
	return _mm512_cmple_epu8_mask(x, _mm512_set1_epi8(limit));
}

} // namespace

NUMBER_STACK_AVX2 byte_classes classify_window_avx2(const unsigned char *p)
{
	byte_classes classes = {0, 0, 0, 0, 0, 0};
	for (unsigned i = 0; i < WINDOW_SIZE; i += 32) {
		__m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
		__m256i plus = equal(x, '+');
		classes.digits |= mask(at_most(_mm256_sub_epi8(x, _mm256_set1_epi8('0')), 9), i);
		classes.zero_digits |= mask(equal(x, '0'), i);
		classes.signs |= mask(_mm256_or_si256(plus, equal(x, '-')), i);
		classes.plus_signs |= mask(plus, i);
		classes.blanks |= mask(_mm256_or_si256(at_most(_mm256_sub_epi8(x, _mm256_set1_epi8('\t')), 4), equal(x, ' ')), i);
		classes.carriage_returns |= mask(equal(x, '\r'), i);
	}
	return classes;
}

NUMBER_STACK_AVX512 byte_classes classify_window_avx512(const unsigned char *p)
{
	// One register holds the window; each compare gives its mask.
	__m512i x = _mm512_loadu_si512(p);
	std::uint64_t plus = equal(x, '+');
	return {
	    at_most(_mm512_sub_epi8(x, _mm512_set1_epi8('0')), 9),
	    equal(x, '0'),
	    plus | equal(x, '-'),
	    plus,
	    at_most(_mm512_sub_epi8(x, _mm512_set1_epi8('\t')), 4) | equal(x, ' '),
	    equal(x, '\r'),
	};
}
#endif

bool byte_class_path_supported(byte_class_path path)
{
	switch (path) {
	case byte_class_path::portable:
		return true;
	case byte_class_path::sse2:
#if defined(__SSE2__)
		return true;
#elif defined(NUMBER_STACK_HAVE_SSE2)
		return __builtin_cpu_supports("sse2");
#else
		return false;
#endif
	case byte_class_path::avx2:
#ifdef NUMBER_STACK_HAVE_AVX
		return __builtin_cpu_supports("avx2");
#else
		return false;
#endif
	case byte_class_path::avx512:
#ifdef NUMBER_STACK_HAVE_AVX
		return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
		return false;
#endif
	}
	return false;
}

byte_class_path fastest_byte_class_path()
{
	static const byte_class_path fastest = [] {
		byte_class_path best = byte_class_path::portable;
		for (byte_class_path path : BYTE_CLASS_PATHS)
			if (byte_class_path_supported(path))
				best = path;
		return best;
	}();
	return fastest;
}
