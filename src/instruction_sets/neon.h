// NEON on little-endian aarch64, which every such processor has: nothing
// to check, nothing to compile apart.  Its loop takes a number a step:
// the window of numbers as one step was estimated (a model of each core,
// calibrated on x86) at 0.90 and 0.98 of its time on numbers of every
// length and short ones on cores that issue out of order, and slower on
// those that issue in order, short of what a path must gain
// (doc/speed.md).
#ifndef NUMBER_STACK_NEON_H
#define NUMBER_STACK_NEON_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "portable.h"

#if defined(__aarch64__) && defined(__ARM_NEON) && defined(__GNUC__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && !defined(NUMBER_STACK_PORTABLE)
#include <arm_neon.h>
#define NUMBER_STACK_HAVE_NEON 1

// The whole window in registers of sixteen bytes, a match a byte of all
// ones.  NEON has no movemask.  Each compare's bytes keep one bit, the bit
// of their place among eight; then pairwise adds, which cannot carry since
// no two bytes added share a bit, gather sixteen bytes' bits into two
// bytes a round.  Two classes share the last round, a mask in each half.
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

// Counts as SSE2's, 64 bytes a step, then sixteen.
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

struct neon_set : portable_set {
	static constexpr const char *name = "neon";
	using vectors = neon_vectors;
	static bool runs_on(const processor &cpu) { return cpu.neon; }
	static byte_classes classify(const unsigned char *p) { return classify_window_with<neon_vectors>(p); }
	static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_neon(begin, end, byte);
	}

	// The C library's memchr on aarch64 looks at 32 bytes a turn in 12
	// instructions; this at 64 in 10.
	static std::size_t bytes_before(const unsigned char *begin, const unsigned char *end, unsigned char byte)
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
};
#else
struct neon_set : unbuilt_set {
	static constexpr const char *name = "neon";
};
#endif

#endif
