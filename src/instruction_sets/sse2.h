// SSE2: sixteen bytes a step, on x86.  It is the baseline of x86_64; the
// i686 target has none, so there its code and the run's loop on its path
// are compiled for its instructions (NUMBER_STACK_SSE2) and run only
// after its check.
#ifndef NUMBER_STACK_SSE2_H
#define NUMBER_STACK_SSE2_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "portable.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(NUMBER_STACK_PORTABLE)
#include <immintrin.h>
#define NUMBER_STACK_HAVE_SSE2 1
#ifdef __SSE2__
#define NUMBER_STACK_SSE2
#else
#define NUMBER_STACK_SSE2 __attribute__((target("sse2")))
#endif

// A match is a byte of all ones.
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

struct sse2_set : portable_set {
	static constexpr const char *name = "sse2";
	using vectors = sse2_vectors;
	static bool runs_on(const processor &cpu) { return cpu.sse2; }
	NUMBER_STACK_SSE2 static byte_classes classify(const unsigned char *p) { return classify_window_with<sse2_vectors>(p); }
	NUMBER_STACK_SSE2 static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_sse2(begin, end, byte);
	}
	template <auto path, typename Job, typename... Args>
	[[gnu::flatten]] NUMBER_STACK_SSE2 static auto enter(Args &...args)
	{
		return Job::template on<path>(args...);
	}
};
#else
struct sse2_set : unbuilt_set {
	static constexpr const char *name = "sse2";
};
#endif

#endif
