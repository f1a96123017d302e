// The stack as a whole window's step sees it: a vector of sixteen
// one-byte offsets into the stack's bytes (its slots, then the window's
// copy after them), the top level's last; and what eight numbers in a row
// do to that vector, for each pattern of them.  Tables only: each path's
// window code (its move_eight) applies them with its own shuffles.
#ifndef NUMBER_STACK_EIGHT_NUMBERS_H
#define NUMBER_STACK_EIGHT_NUMBERS_H

#include <algorithm>
#include <cstdint>

#include "../bytes/window.h"
#include "../number_stack/number_stack.h"

// What eight numbers in a row do to the stack, for each pattern of them
// (bit k set where the k-th is a zero).  `moved` shuffles sixteen bytes:
// the offsets of the stack's top eight levels (the top last), then the
// eight numbers'; it gives each zero's popped offset, in order, in bytes 0
// to 7, and the offsets of the numbers left pushed, in order, at the top
// of bytes 8 to 15.  `kept` moves the stack's vector to its levels after
// the eight, with 0 where the pushed go.
struct eight_numbers_table {
	alignas(16) unsigned char moved[256][16];
	alignas(16) unsigned char kept[256][16];
	unsigned char below[256]; // levels popped below the depth before them
	unsigned char above[256]; // the highest depth over the depth before them
};

constexpr eight_numbers_table make_eight_numbers_table()
{
	eight_numbers_table table{};
	for (unsigned pattern = 0; pattern < 256; ++pattern) {
		unsigned char pushed[8] = {};
		unsigned held = 0, pops = 0, below = 0;
		int depth = 0, above = 0;
		for (unsigned k = 0; k < 8; ++k) {
			if ((pattern >> k) & 1) {
				table.moved[pattern][pops++] =
				    held > 0 ? pushed[--held] : static_cast<unsigned char>(7 - below++);
				--depth;
			} else {
				pushed[held++] = static_cast<unsigned char>(8 + k);
				above = std::max(above, ++depth);
			}
		}
		for (unsigned i = pops; i < 8; ++i)
			table.moved[pattern][i] = 0x80;
		for (unsigned i = 8; i < 16; ++i)
			table.moved[pattern][i] = i >= 16 - held ? pushed[i - (16 - held)] : 0x80;
		for (unsigned i = 0; i < 16; ++i) {
			int from = static_cast<int>(i + held) - static_cast<int>(below);
			table.kept[pattern][i] = i < 16 - held && from >= 0 && from < 16 ? static_cast<unsigned char>(from) : 0x80;
		}
		table.below[pattern] = static_cast<unsigned char>(below);
		table.above[pattern] = static_cast<unsigned char>(above);
	}
	return table;
}

inline constexpr eight_numbers_table EIGHT_NUMBERS = make_eight_numbers_table();

// The offset of the window's copy among the stack's bytes: one byte must
// reach every text.
inline constexpr unsigned WINDOW_COPY_AT = NUMBER_STACK_SLOTS_SIZE;
static_assert(WINDOW_COPY_AT + NUMBER_WINDOW_SIZE <= 256, "a byte must reach every text");

// Past a window's last number, the pattern of pushes and pops of nothing
// in turn, so that at most one is left pushed, above the top: the vector
// keeps every level the window has.
inline constexpr std::uint64_t ALTERNATE = 0xaaaaaaaaaaaaaaaau;

// The levels' offsets as a window starts, each in its own slot, from
// sixteen bytes below level 0: the vector of a stack of depth d is the
// sixteen bytes from d.
struct level_list {
	alignas(16) unsigned char at[32];
};

constexpr level_list make_slot_levels()
{
	level_list levels{};
	for (int level = 0; level < NUMBER_STACK_CAPACITY; ++level)
		levels.at[16 + level] = static_cast<unsigned char>(top_offset(level + 1));
	return levels;
}

inline constexpr level_list SLOT_LEVELS = make_slot_levels();

#endif
