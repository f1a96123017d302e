// NEON, on little-endian Arm: on aarch64, which every such processor has,
// nothing to check and nothing to compile apart; on 32-bit Arm (armhf,
// whose ARMv7 baseline lacks it), its code and the run's loop on its path
// are compiled for it (NUMBER_STACK_NEON) and run only where the processor
// says it has it (processor.h).  The few aarch64 instructions that 32-bit
// NEON lacks are small named pieces below, written with its own.  Its
// loop takes a number a step: the window of numbers as one step was
// estimated (a model of each aarch64 core, calibrated on x86) at 0.90 and
// 0.98 of its time on numbers of every length and short ones on cores
// that issue out of order, and slower on those that issue in order, short
// of what a path must gain (doc/speed.md).
#ifndef NUMBER_STACK_NEON_H
#define NUMBER_STACK_NEON_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "portable.h"

// On 32-bit Arm, GCC's target attribute compiles a function for NEON
// whatever the baseline, on ARMv7-A with a floating-point unit, whose
// registers NEON shares; Clang's arm_neon.h gives nothing unless the
// baseline has NEON, where nothing is compiled apart.
#if defined(__aarch64__) && defined(__ARM_NEON)
#define NUMBER_STACK_NEON_ON_ARM 64
#elif defined(__arm__) && (defined(__ARM_NEON) || (!defined(__clang__) && defined(__ARM_FP) && \
                                                   __ARM_ARCH >= 7 && __ARM_ARCH_PROFILE == 'A'))
#define NUMBER_STACK_NEON_ON_ARM 32
#endif

#if defined(NUMBER_STACK_NEON_ON_ARM) && defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    !defined(NUMBER_STACK_PORTABLE)
#include <arm_neon.h>
#define NUMBER_STACK_HAVE_NEON 1
#if defined(__ARM_NEON)
#define NUMBER_STACK_NEON
#else
// In the A32 instruction set rather than the baseline's Thumb-2: its
// conditions on any instruction and its operands shifted by a register
// take the loop 2.2 instructions a number fewer on mixed data, once GCC
// weighs the loop's registers before it hoists (cmake/build_flags.cmake).
#define NUMBER_STACK_NEON __attribute__((target("arm,fpu=neon")))
#endif

// The pieces of aarch64's NEON that 32-bit NEON lacks, each its one
// instruction on aarch64.  On 32-bit Arm a register of sixteen bytes is a
// pair of eight-byte ones, which its instructions name alone: taking its
// halves apart or putting them together costs nothing.

// The sums of neighbouring bytes: a's eight pairs, then b's.
[[gnu::always_inline]] NUMBER_STACK_NEON inline uint8x16_t pairwise_add(uint8x16_t a, uint8x16_t b)
{
#if NUMBER_STACK_NEON_ON_ARM == 64
	return vpaddq_u8(a, b);
#else
	return vcombine_u8(vpadd_u8(vget_low_u8(a), vget_high_u8(a)), vpadd_u8(vget_low_u8(b), vget_high_u8(b)));
#endif
}

// The sums of x's eight pairs of neighbouring bytes alone, in one
// instruction on either.
[[gnu::always_inline]] NUMBER_STACK_NEON inline uint8x8_t pairwise_add_halves(uint8x16_t x)
{
#if NUMBER_STACK_NEON_ON_ARM == 64
	return vget_low_u8(vpaddq_u8(x, x));
#else
	return vpadd_u8(vget_low_u8(x), vget_high_u8(x));
#endif
}

// The 64 bytes at p, in four registers, in no order that the caller may
// count on: one load on aarch64; on 32-bit Arm, whose loads of one to
// four registers take 32 bytes at most, two loads that spread every
// fourth byte to one register, for the counts and searches that the
// order does not change.
[[gnu::always_inline]] NUMBER_STACK_NEON inline uint8x16x4_t load_64(const unsigned char *p)
{
#if NUMBER_STACK_NEON_ON_ARM == 64
	return vld1q_u8_x4(p);
#else
	return vld4q_u8(p);
#endif
}

// The sum of x's sixteen bytes.
[[gnu::always_inline]] NUMBER_STACK_NEON inline std::size_t byte_sum(uint8x16_t x)
{
#if NUMBER_STACK_NEON_ON_ARM == 64
	return vaddlvq_u8(x);
#else
	uint64x2_t sums = vpaddlq_u32(vpaddlq_u16(vpaddlq_u8(x)));
	return static_cast<std::size_t>(vget_lane_u64(vadd_u64(vget_low_u64(sums), vget_high_u64(sums)), 0));
#endif
}

// Whether any of x's bytes is not 0.
[[gnu::always_inline]] NUMBER_STACK_NEON inline bool any_byte(uint8x16_t x)
{
#if NUMBER_STACK_NEON_ON_ARM == 64
	return vmaxvq_u8(x) != 0;
#else
	return vget_lane_u64(vreinterpret_u64_u8(vorr_u8(vget_low_u8(x), vget_high_u8(x))), 0) != 0;
#endif
}

// The whole window in registers of sixteen bytes, a match a byte of all
// ones.  NEON has no movemask.  Each compare's bytes keep one bit, the bit
// of their place among eight; then pairwise adds, which cannot carry since
// no two bytes added share a bit, halve the bytes that hold the bits each
// round.  Two classes share the last round: of a 64-byte window, a mask
// in each half of a sixteen-byte register; of a 32-byte one, whose last
// two rounds need no more than eight bytes, a mask in each half of an
// eight-byte register.
struct neon_vectors {
	static constexpr unsigned WIDTH = WINDOW_SIZE;
	struct bytes {
		uint8x16_t part[WINDOW_SIZE / 16];
	};
	using matches = bytes;

	NUMBER_STACK_NEON static void load(bytes &x, const unsigned char *p)
	{
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			x.part[i] = vld1q_u8(p + 16 * i);
	}

	template <char c>
	NUMBER_STACK_NEON static void equal(matches &m, const bytes &x)
	{
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			m.part[i] = vceqq_u8(x.part[i], vdupq_n_u8(c));
	}

	template <char low, char high>
	NUMBER_STACK_NEON static void in_range(matches &m, const bytes &x)
	{
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			m.part[i] = vcleq_u8(vsubq_u8(x.part[i], vdupq_n_u8(low)), vdupq_n_u8(high - low));
	}

	NUMBER_STACK_NEON static void either(matches &m, const matches &a, const matches &b)
	{
		for (unsigned i = 0; i < WINDOW_SIZE / 16; ++i)
			m.part[i] = vorrq_u8(a.part[i], b.part[i]);
	}

	// The bit of each byte's place among eight, in its byte, where it
	// matches.
	NUMBER_STACK_NEON static uint8x16_t placed(uint8x16_t match)
	{
		const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
		return vandq_u8(match, place);
	}

#ifdef NUMBER_STACK_WINDOW_32
	// Two rounds: the mask's bits four to a byte, in eight bytes.
	NUMBER_STACK_NEON static uint8x8_t gather(const matches &m)
	{
		return pairwise_add_halves(pairwise_add(placed(m.part[0]), placed(m.part[1])));
	}

	// One step a window: i is 0.
	NUMBER_STACK_NEON static void add_masks(const matches &a, const matches &b, window_mask &first,
	                                        window_mask &second, unsigned)
	{
		// Taken out as one 64-bit lane, which GCC moves out with one
		// instruction a window fewer than two 32-bit lanes.
		std::uint64_t both = vget_lane_u64(vreinterpret_u64_u8(vpadd_u8(gather(a), gather(b))), 0);
		first |= static_cast<std::uint32_t>(both);
		second |= static_cast<std::uint32_t>(both >> 32);
	}
#else
	// Two rounds: the mask's bits four to a byte, in sixteen bytes.
	NUMBER_STACK_NEON static uint8x16_t gather(const matches &m)
	{
		return pairwise_add(pairwise_add(placed(m.part[0]), placed(m.part[1])),
		                    pairwise_add(placed(m.part[2]), placed(m.part[3])));
	}

	// One step a window: i is 0.
	NUMBER_STACK_NEON static void add_masks(const matches &a, const matches &b, window_mask &first,
	                                        window_mask &second, unsigned)
	{
		uint64x2_t both = vreinterpretq_u64_u8(pairwise_add(gather(a), gather(b)));
		first |= vgetq_lane_u64(both, 0);
		second |= vgetq_lane_u64(both, 1);
	}
#endif
};

// Counts as SSE2's, 64 bytes a step, then sixteen.
NUMBER_STACK_NEON inline std::size_t count_byte_neon(const unsigned char *begin, const unsigned char *end,
                                                     unsigned char byte)
{
	const uint8x16_t wanted = vdupq_n_u8(byte);
	std::size_t count = 0;
	// 64 bytes a step: each counter byte takes up to 4 a step, so 63
	// steps at most before it is added up.
	while (end - begin >= 64) {
		std::size_t steps = std::min<std::size_t>(static_cast<std::size_t>(end - begin) / 64, 63);
		uint8x16_t counters = vdupq_n_u8(0);
		for (std::size_t i = 0; i < steps; ++i, begin += 64) {
			uint8x16x4_t x = load_64(begin);
			uint8x16_t low = vaddq_u8(vceqq_u8(x.val[0], wanted), vceqq_u8(x.val[1], wanted));
			uint8x16_t high = vaddq_u8(vceqq_u8(x.val[2], wanted), vceqq_u8(x.val[3], wanted));
			counters = vsubq_u8(counters, vaddq_u8(low, high));
		}
		count += byte_sum(counters);
	}
	while (end - begin >= 16) {
		std::size_t steps = std::min<std::size_t>(static_cast<std::size_t>(end - begin) / 16, 255);
		uint8x16_t counters = vdupq_n_u8(0);
		for (std::size_t i = 0; i < steps; ++i, begin += 16)
			counters = vsubq_u8(counters, vceqq_u8(vld1q_u8(begin), wanted));
		count += byte_sum(counters);
	}
	return count + count_byte_portable(begin, end, byte);
}

struct neon_set : portable_set {
	static constexpr const char *name = "neon";
	// On 32-bit Arm, GCC copies sixteen bytes through four general
	// registers, and through the stack for a copy kept: 93.5 instructions
	// a number against 74.4 (mixed data, as a Cortex-A15).  On aarch64 a
	// pair of 64-bit loads and stores does it.
	static constexpr bool MOVES_TEXTS_IN_VECTORS = NUMBER_STACK_NEON_ON_ARM == 32;
	using vectors = neon_vectors;
	static bool runs_on(const processor &cpu) { return cpu.neon; }
	NUMBER_STACK_NEON static byte_classes classify(const unsigned char *p) { return classify_window_with<neon_vectors>(p); }
	NUMBER_STACK_NEON static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_neon(begin, end, byte);
	}

	// The C library's memchr on aarch64 looks at 32 bytes a turn in 12
	// instructions; this at 64 in 10.  On 32-bit Arm, 64 in 18, as few
	// as its NEON memchr takes.
	NUMBER_STACK_NEON static std::size_t bytes_before(const unsigned char *begin, const unsigned char *end,
	                                                  unsigned char byte)
	{
		const uint8x16_t wanted = vdupq_n_u8(byte);
		const unsigned char *p = begin;
		for (; end - p >= 64; p += 64) {
			uint8x16x4_t x = load_64(p);
			uint8x16_t low = vorrq_u8(vceqq_u8(x.val[0], wanted), vceqq_u8(x.val[1], wanted));
			uint8x16_t high = vorrq_u8(vceqq_u8(x.val[2], wanted), vceqq_u8(x.val[3], wanted));
			if (any_byte(vorrq_u8(low, high)))
				break;
		}
		while (p != end && *p != byte)
			++p;
		return static_cast<std::size_t>(p - begin);
	}

#if NUMBER_STACK_NEON_ON_ARM == 32 && !defined(__ARM_NEON)
	// The loop compiled for NEON as a whole, with all it calls that can
	// be inlined, so that its classifier is.  Never cloned: GCC's clone
	// of it with its arguments passed otherwise (IPA-SRA) is flattened
	// without its classifier, which it had refused to the functions of
	// the loop on their own, compiled for no instruction set.
	template <auto path, typename Job, typename... Args>
	[[gnu::flatten, gnu::noclone]] NUMBER_STACK_NEON static auto enter(Args &...args)
	{
		return Job::template on<path>(args...);
	}
#endif
};
#else
struct neon_set : unbuilt_set {
	static constexpr const char *name = "neon";
};
#endif

#endif
