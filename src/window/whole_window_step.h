// A window of numbers as one step, with no step a number: its numbers
// read (number_window.h), which number each zero pops found eight numbers
// at a time (the groups), the popped lines written (the lines), and the
// numbers left on the stack copied into their slots (the survivors).
// Written once over a path's window code (window_of, paths.h), on the
// paths that have it (TAKES_WHOLE_WINDOWS).
//
// For the length of a window the stack is a vector of sixteen one-byte
// offsets into the stack's slots and the window's copy after them
// (eight_numbers.h), the top level's last: where each number's text is.
// The vector stays in a register from group to group: a group's levels
// stored and the next group's loaded would overlap in part, and the
// processor forwards no such load from the stores.  Between windows every
// level's text is in its slot, as the step a number keeps them.
//
// Three units, each in names of its own: a level or a depth counts
// numbers on the stack, an offset counts bytes, a mask's bit k stands for
// the window's k-th number.
#ifndef NUMBER_STACK_WHOLE_WINDOW_STEP_H
#define NUMBER_STACK_WHOLE_WINDOW_STEP_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../number_stack/number_stack.h"
#include "eight_numbers.h"
#include "read_plain_window.h"
#include "number_window.h"

// Whether every text on the stack is followed by a byte below '!', from
// which the step finds its length: as a run on this path leaves them, and
// text_of.  A run on another path may leave a sign after a number's
// digits.
inline bool texts_ended(const number_stack &stack)
{
	for (int level = 1; level <= stack.top; ++level) {
		std::size_t at = static_cast<std::size_t>(top_offset(level));
		if (stack.slots[at + stack.lengths[at]] >= '!')
			return false;
	}
	return true;
}

// On i686, whose baseline has no SSE, GCC warns that the phases below pass
// the stack's vector as no call between functions built for the baseline
// could; each is inlined into a path's entry built for its instructions,
// so that no call passes it at all.
#if defined(__GNUC__) && !defined(__clang__) && defined(__i386__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// What a window's groups did to the stack.
template <typename window>
struct moved_stack {
	typename window::levels levels; // the vector after the window's groups
	int vector_depth;               // its depth: the end's, or one above
	int lowest_depth;               // the lowest the stack stood at, in levels
	int highest_depth;              // and the highest
};

// The groups: the window's numbers through the stack of depth
// `start_depth`, eight at a time, each zero's popped offset written at
// `popped`, in order, and past the last pop offsets of no meaning, 64 at
// most.  False where a zero would pop an empty stack or a number be pushed
// on a full one: the step a number says so, or leaves a hole.
//
// Two groups, or four: a count of groups that varied from window to window
// would mispredict its loop's end in many of them.  Past the last number,
// pushes and pops of nothing in turn (ALTERNATE).
template <typename window>
[[gnu::always_inline]] inline bool move_groups(const number_window &numbers, int start_depth, unsigned char *popped,
                                               moved_stack<window> &moved)
{
	const unsigned count = numbers.count;
	const std::uint64_t pattern = numbers.zeros | ALTERNATE << count;
	// For the highest depth, only pops past the last number.
	const std::uint64_t past = numbers.zeros | ~std::uint64_t{0} << count;
	typename window::levels levels = window::load_levels(SLOT_LEVELS.at + start_depth);
	int depth = start_depth, lowest = start_depth, highest = start_depth;
	unsigned popped_offsets = 0;
#pragma GCC unroll 4
	for (unsigned group = 0; group < 4 * 8; group += 8) {
		if (group == 2 * 8 && count <= 2 * 8)
			break;
		unsigned zeros = static_cast<unsigned>(pattern >> group) & 0xff;
		int bottom = depth - EIGHT_NUMBERS.below[zeros];
		if (bottom < 0)
			return false;
		levels = window::move_eight(levels, numbers.at + group, WINDOW_COPY_AT, EIGHT_NUMBERS.moved[zeros],
		                            EIGHT_NUMBERS.kept[zeros], popped + popped_offsets);
		lowest = std::min(lowest, bottom);
		// A group past the last number starts on the push of nothing that
		// may be left above the top, and pushes nothing: it reaches at most
		// the depth below its start.
		int reached = depth + EIGHT_NUMBERS.above[(past >> group) & 0xff] - static_cast<int>(group >= count);
		highest = std::max(highest, reached);
		unsigned group_pops = window::pops_of(zeros);
		popped_offsets += group_pops;
		depth += 8 - 2 * static_cast<int>(group_pops);
	}
	if (highest > NUMBER_STACK_CAPACITY)
		return false;
	moved = {levels, depth, lowest, highest};
	return true;
}

// The lines of the window's `pops` pops, whose offsets are at `popped`
// (room for 32 more): those past the last print slot 0, which is empty,
// and the next window's lines or the buffer's end write over them.
template <typename window>
[[gnu::always_inline]] inline char *write_popped_lines(char *o, const unsigned char *texts, unsigned char *popped,
                                                       unsigned pops)
{
	std::memset(popped + pops, 0, 32);
	return window::write_lines(o, texts, popped, pops);
}

// The survivors: the numbers the window left on the stack, from the lowest
// level it reached, copied into their slots, with their lengths; levels
// above the top take slots unused.  Four whatever the window changed, from
// the lowest it reached or below, which are copied onto themselves: a loop
// over as many as it changed would mispredict its end in a window in two.
// The rest, in few windows, one at a time.
template <typename window>
[[gnu::always_inline]] inline void keep_survivors(number_stack &stack, const moved_stack<window> &moved,
                                                  int end_depth)
{
	// Level l's offset is at 16 - vector_depth + l; past the top, slot 0's,
	// or at the top's end that of the push of nothing left above it.
	alignas(16) unsigned char final_levels[32] = {};
	window::store_levels(final_levels, moved.levels);
	auto keep = [&](int level) {
		std::ptrdiff_t slot = top_offset(level + 1);
		stack.lengths[slot] = static_cast<unsigned char>(
		    window::copy_text(stack.slots + slot, stack.slots + final_levels[16 - moved.vector_depth + level]));
	};
	int level = std::min(moved.lowest_depth, NUMBER_STACK_CAPACITY - 4);
#pragma GCC unroll 4
	for (int i = 0; i < 4; ++i)
		keep(level++);
	for (; level < end_depth; ++level)
		keep(level);
}

// Takes the window at p as one step, if it can: its numbers all read by
// read_number_window, and no zero popping an empty stack nor a number
// pushed on a full one.  Otherwise returns false, having changed nothing:
// a step a number takes the window, and says where a failure is.
//
// `top_at` is the stack's top as an offset (top_offset), `o` where the
// next line goes, with room for a window's lines and the path's
// LINES_PAST bytes, `highest_at` the highest top seen as an offset, which
// the window raises to its own.
template <byte_class_path path>
[[gnu::always_inline]] inline bool step_whole_window(const unsigned char *data_end, const unsigned char *&p,
                                                     number_stack &stack, std::ptrdiff_t &top_at, char *&o,
                                                     std::ptrdiff_t &highest_at)
{
	using window = window_of<path>;
	// The room that the run's loop keeps for a window's lines holds them,
	// and the bytes of no meaning past the last.
	static_assert(MAX_WINDOW_NUMBERS * MAX_PRINTED_LENGTH >= MAX_WINDOW_NUMBERS * MAX_LINE_LENGTH + window::LINES_PAST);
	number_window numbers;
	const unsigned char *next = p;
	if (!read_number_window<path>(data_end, next, stack.slots + WINDOW_COPY_AT, numbers))
		return false;
	const int start_depth = top_of(top_at);
	alignas(16) unsigned char popped[NUMBER_WINDOW_SIZE + 32];
	moved_stack<window> moved;
	if (!move_groups<window>(numbers, start_depth, popped, moved))
		return false;
	const unsigned pops = static_cast<unsigned>(std::popcount(numbers.zeros));
	o = write_popped_lines<window>(o, stack.slots, popped, pops);
	const int end_depth = start_depth + static_cast<int>(numbers.count) - 2 * static_cast<int>(pops);
	keep_survivors<window>(stack, moved, end_depth);
	top_at = top_offset(end_depth);
	highest_at = std::max(highest_at, top_offset(moved.highest_depth));
	p = next;
	return true;
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__i386__)
#pragma GCC diagnostic pop
#endif

#endif
