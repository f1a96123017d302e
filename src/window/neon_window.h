// The NEON window: its reader and the step's kernels (number_window.h says
// what each does).  NEON has byte shuffles of one to four registers
// (tbl), which give 0 for an index past the table, as the x86 shuffles do
// for one with its high bit set, but no movemask and no pext: a mask is
// narrowed from bytes by pairwise adds, and the zeros' order is read from
// the window's copy, where a zero's offset is at a '0' and a nonzero
// number's never is.
#ifndef NUMBER_STACK_NEON_WINDOW_H
#define NUMBER_STACK_NEON_WINDOW_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bit_places.h"
#include "lines_one_at_a_time.h"
#include "eight_numbers.h"
#include "number_window.h"

#ifdef NUMBER_STACK_HAVE_NEON_WINDOW
#include <arm_acle.h>

template <>
struct window_path<byte_class_path::neon> : lines_one_at_a_time<window_path<byte_class_path::neon>> {
	static constexpr bool built = true;
	using vectors = neon_vectors;
	using levels = uint8x16_t;

	// A mask of 64 bytes' compares, bit k for byte k.
	static std::uint64_t mask_of(const neon_vectors::matches &m)
	{
		uint8x16_t gathered = neon_vectors::gather(m);
		return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(gathered, gathered)), 0);
	}

	static number_mask ones(const unsigned char *p)
	{
		neon_vectors::bytes x;
		neon_vectors::load(x, p);
		neon_vectors::matches m;
		neon_vectors::equal<'1'>(m, x);
		return mask_of(m);
	}

	// Marks are few (a negative number with leading zeros): the select
	// only where there are any, over the mask spread to bytes (each byte
	// takes the byte of the mask that holds its bit, and tests its bit).
	static void copy_marked(unsigned char *copy, const unsigned char *p, number_mask marked)
	{
		neon_vectors::bytes x;
		neon_vectors::load(x, p);
		if (marked != 0) [[unlikely]] {
			const uint8x16_t bit = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
			const uint8x16_t mask = vreinterpretq_u8_u64(vdupq_n_u64(marked));
			for (unsigned i = 0; i < 4; ++i) {
				const uint8x16_t which = vcombine_u8(vdup_n_u8(static_cast<std::uint8_t>(2 * i)),
				                                     vdup_n_u8(static_cast<std::uint8_t>(2 * i + 1)));
				uint8x16_t marks = vtstq_u8(vqtbl1q_u8(mask, which), bit);
				x.part[i] = vbslq_u8(marks, vdupq_n_u8('-'), x.part[i]);
			}
		}
		for (unsigned i = 0; i < 4; ++i)
			vst1q_u8(copy + 16 * i, x.part[i]);
	}

	static void offsets(number_mask numbers, unsigned char *at) { offsets_by_bit_places(numbers, at); }

	// The byte at each of the 32 offsets looked up in the copy at once
	// (a shuffle of four registers), a '0' where the number is a zero; the
	// count cuts off the offsets of no meaning.
	static number_mask in_order(number_mask, number_mask, const unsigned char *at, unsigned count,
	                            const unsigned char *copy)
	{
		const uint8x16x4_t window = vld1q_u8_x4(copy);
		neon_vectors::matches zero;
		zero.part[0] = vceqq_u8(vqtbl4q_u8(window, vld1q_u8(at)), vdupq_n_u8('0'));
		zero.part[1] = vceqq_u8(vqtbl4q_u8(window, vld1q_u8(at + 16)), vdupq_n_u8('0'));
		const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
		uint8x16_t half = vpaddq_u8(vandq_u8(zero.part[0], place), vandq_u8(zero.part[1], place));
		half = vpaddq_u8(half, half);
		half = vpaddq_u8(half, half);
		std::uint64_t in_order = vgetq_lane_u32(vreinterpretq_u32_u8(half), 0);
		return in_order & ((std::uint64_t{1} << count) - 1);
	}

	static uint8x16_t load_levels(const unsigned char *at) { return vld1q_u8(at); }

	static void store_levels(unsigned char *at, uint8x16_t levels) { vst1q_u8(at, levels); }

	// One shuffle takes the top eight levels and the eight numbers to the
	// pops' offsets and the pushes left; the other moves the levels that
	// stay.
	static uint8x16_t move_eight(uint8x16_t levels, const unsigned char *eight, unsigned pattern,
	                             unsigned char *popped)
	{
		// The eight offsets in the low half, which is all that vext takes.
		uint8x16_t numbers =
		    vaddq_u8(vcombine_u8(vld1_u8(eight), vdup_n_u8(0)), vdupq_n_u8(static_cast<std::uint8_t>(WINDOW_COPY_AT)));
		uint8x16_t moved = vqtbl1q_u8(vextq_u8(levels, numbers, 8), vld1q_u8(EIGHT_NUMBERS.moved[pattern]));
		vst1_u8(popped, vget_low_u8(moved));
		uint8x16_t kept = vqtbl1q_u8(levels, vld1q_u8(EIGHT_NUMBERS.kept[pattern]));
		uint64x2_t pushed = vsetq_lane_u64(0, vreinterpretq_u64_u8(moved), 0);
		return vorrq_u8(kept, vreinterpretq_u8_u64(pushed));
	}

	// clz on 64 bits: through the compiler's count, a 32-bit int, each line
	// took two instructions more to widen it again.
	static std::uint64_t leading_zeros_of(std::uint64_t bits)
	{
		std::uint64_t zeros;
		__asm__("clz %0, %1" : "=r"(zeros) : "r"(bits));
		return zeros;
	}

	// A load, where counting bits takes four instructions.
	static unsigned pops_of(unsigned pattern) { return EIGHT_NUMBERS.pops[pattern]; }

	static std::size_t copy_text(void *to, const unsigned char *from)
	{
		uint8x16_t text = vld1q_u8(from);
		vst1q_u8(static_cast<unsigned char *>(to), text);
		// Four bits a byte, from the compare narrowed by a shift.
		uint8x16_t ended = vcltq_u8(text, vdupq_n_u8('!'));
		std::uint64_t nibbles = vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(ended), 4)), 0);
		// A text with no end in sixteen bytes is one above the top, of no
		// meaning: its length is 16 (a count of leading zeros is defined
		// for 0 on Arm).
		return leading_zeros_of(__rbitll(nibbles)) / 4;
	}
};
#endif

#endif
