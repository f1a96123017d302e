// A window of numbers as one step: which number each zero pops, found for
// eight numbers at a time by one byte shuffle, then the popped lines
// written four at a time (AVX-512 VBMI2) or one at a time (AVX2, and
// AVX-512 without VBMI2), with no step a number.  On the paths that have
// a number_window_reader (read_number_window.h).
//
// For the length of a window the stack is a vector of sixteen one-byte
// offsets into the stack's slots and the window's copy after them
// (number_stack.h), the top level's last: where each number's text is.
// The vector stays in a register from group to group: a group's levels
// stored and the next group's loaded would overlap in part, and the
// processor forwards no such load from the stores.  The numbers still on
// the stack at the window's end are copied into their slots, so that
// between windows every level's text is in its slot.
#ifndef NUMBER_STACK_STEP_WHOLE_WINDOW_H
#define NUMBER_STACK_STEP_WHOLE_WINDOW_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../windows/read_number_window.h"
#include "../windows/read_plain_window.h"
#include "number_stack.h"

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

#if defined(NUMBER_STACK_HAVE_AVX512_VBMI2) || defined(NUMBER_STACK_HAVE_AVX2_WINDOW)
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
static_assert(WINDOW_COPY_AT + WINDOW_SIZE <= 256, "a byte must reach every text");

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

NUMBER_STACK_AVX2 inline __m128i load_levels(const unsigned char *at)
{
	return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

NUMBER_STACK_AVX2 inline void store_levels(unsigned char *at, __m128i levels)
{
	_mm_storeu_si128(reinterpret_cast<__m128i *>(at), levels);
}

// Moves eight numbers through the stack of offsets `levels`, as the table
// says for `pattern`: `eight` is the numbers' offsets in the window.
// Writes the offsets that the zeros pop at `popped`, eight bytes.
NUMBER_STACK_AVX2 inline __m128i move_eight(__m128i levels, const unsigned char *eight, unsigned pattern,
                                                   unsigned char *popped)
{
	__m128i numbers = _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(eight)),
	                               _mm_set1_epi8(static_cast<char>(WINDOW_COPY_AT)));
	__m128i moved = _mm_shuffle_epi8(_mm_alignr_epi8(numbers, levels, 8),
	                                 _mm_load_si128(reinterpret_cast<const __m128i *>(EIGHT_NUMBERS.moved[pattern])));
	_mm_storel_epi64(reinterpret_cast<__m128i *>(popped), moved);
	__m128i kept = _mm_shuffle_epi8(levels, _mm_load_si128(reinterpret_cast<const __m128i *>(EIGHT_NUMBERS.kept[pattern])));
	return _mm_or_si128(kept, _mm_unpackhi_epi64(_mm_setzero_si128(), moved));
}

// Copies the sixteen bytes of a text at `from` to `to`, and returns its
// length, found from the byte below '!' that ends it.
NUMBER_STACK_AVX2 inline std::size_t copy_text(void *to, const unsigned char *from)
{
	__m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
	_mm_storeu_si128(reinterpret_cast<__m128i *>(to), text);
	__m128i bang = _mm_set1_epi8('!');
	// Hides that the bytes are all '!': GCC makes the compare with it a
	// minimum and a compare with ' ', an instruction more.
	__asm__("" : "+x"(bang));
	__m128i ended = _mm_cmpgt_epi8(bang, text);
	// A text with no end in sixteen bytes is one above the top, of no
	// meaning: its length is 64.
	return _tzcnt_u64(static_cast<unsigned>(_mm_movemask_epi8(ended)));
}

// Where the lines are written: the popped texts' offsets at `popped`,
// `pops` of them, and after them offsets of slot 0, an empty text, to the
// 32nd at least.  Each text's end is the first byte below '!'.  Returns where
// the next line goes; past it, up to 64 bytes of no meaning.
#ifdef NUMBER_STACK_HAVE_AVX512_VBMI2
// The lines of the four texts at the offsets `at`, written at `to` in one
// store of 64 bytes; returns where the next line goes.  Each text takes a
// lane of 16 bytes; its end, the first byte below '!', is found in every
// lane at once and made CR LF, and one compress keeps each lane's line.
NUMBER_STACK_AVX512_VBMI2 inline char *write_four_lines(char *to, const unsigned char *texts, const unsigned char *at)
{
	const std::uint64_t LANES = 0x0001000100010001u; // the first bit of each lane
	__m512i lines = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i *>(texts + at[0])));
	lines = _mm512_inserti32x4(lines, _mm_loadu_si128(reinterpret_cast<const __m128i *>(texts + at[1])), 1);
	lines = _mm512_inserti32x4(lines, _mm_loadu_si128(reinterpret_cast<const __m128i *>(texts + at[2])), 2);
	lines = _mm512_inserti32x4(lines, _mm_loadu_si128(reinterpret_cast<const __m128i *>(texts + at[3])), 3);
	std::uint64_t ended = _mm512_cmplt_epu8_mask(lines, _mm512_set1_epi8('!'));
	// Every lane has an end within its text's sixteen bytes, so that no
	// lane borrows from the next.
	std::uint64_t ends = ended & ~(ended - LANES);
	lines = _mm512_mask_mov_epi8(lines, ends, _mm512_set1_epi8('\r'));
	lines = _mm512_mask_mov_epi8(lines, ends << 1, _mm512_set1_epi8('\n'));
	std::uint64_t kept = (ends << 2) - LANES;
	_mm512_storeu_si512(to, _mm512_maskz_compress_epi8(kept, lines));
	return to + std::popcount(kept);
}

NUMBER_STACK_AVX512_VBMI2 inline char *write_lines_vbmi2(char *o, const unsigned char *texts, const unsigned char *popped,
                                                       unsigned pops)
{
	unsigned line = 0;
	do {
		o = write_four_lines(o, texts, popped + line);
		line += 4;
	} while (line < pops);
	// The lines past the last pop are CR LF alone.
	return o - 2 * (line - pops);
}
#endif

#ifdef NUMBER_STACK_HAVE_AVX2_WINDOW
// One line: the text's sixteen bytes, then CR LF over its end.
NUMBER_STACK_AVX2 inline char *write_one_line(char *to, const unsigned char *text)
{
	std::size_t length = copy_text(to, text);
	std::memcpy(to + length, "\r\n\0", 4);
	return to + length + 2;
}

NUMBER_STACK_AVX2 inline char *write_lines_avx2(char *o, const unsigned char *texts, const unsigned char *popped,
                                              unsigned pops)
{
	// Eight lines, sixteen or 32, whatever the count within them: a loop
	// of a line or two at a time would mispredict its end in most windows.
	const unsigned lines = pops <= 8 ? 8 : pops <= 16 ? 16 : 32;
	unsigned line = 0;
	do {
#pragma GCC unroll 8
		for (unsigned i = 0; i < 8; ++i)
			o = write_one_line(o, texts + popped[line + i]);
		line += 8;
	} while (line < lines);
	return o - 2 * (line - pops);
}
#endif

// The room that the run's loop keeps for a window's lines holds them, and
// the last store of four.
static_assert(MAX_PLAIN_NUMBERS * MAX_PRINTED_LENGTH >= MAX_PLAIN_NUMBERS * MAX_LINE_LENGTH + 64);

// Takes the window at p as one step, if it can: its numbers all read by
// read_number_window, and no zero popping an empty stack nor a number
// pushed on a full one.  Otherwise returns false, having changed nothing:
// a step a number takes the window, and says where a failure is.
//
// `offset` is the stack's top (top_offset), `o` where the next line goes,
// with room for a window's lines and 64 bytes, `highest` the highest top
// seen, which the window raises to its own.
template <byte_class_path path>
[[gnu::always_inline]] inline bool step_whole_window(const unsigned char *data_end, const unsigned char *&p,
                                                       number_stack &stack, std::ptrdiff_t &offset, char *&o,
                                                       std::ptrdiff_t &highest)
{
	unsigned char *const texts = stack.slots;
	number_window window;
	const unsigned char *next = p;
	if (!read_number_window<path>(data_end, next, texts + WINDOW_COPY_AT, window))
		return false;
	const unsigned count = window.count;
	std::uint64_t pattern = window.zeros | ALTERNATE << count;
	// For the highest depth, only pops past the last number.
	std::uint64_t past = window.zeros | ~std::uint64_t{0} << count;

	// Eight numbers at a time: which each zero pops, and which stay
	// pushed.  Two groups, or four: a count of groups that varied from
	// window to window would mispredict its loop's end in many of them.
	alignas(16) unsigned char popped[WINDOW_SIZE + 32];
	const int start = top_of(offset);
	__m128i levels = load_levels(SLOT_LEVELS.at + start);
	int depth = start, low = start, high = start;
	unsigned pops = 0;
#pragma GCC unroll 4
	for (unsigned group = 0; group < 4 * 8; group += 8) {
		if (group == 2 * 8 && count <= 2 * 8)
			break;
		unsigned bits = static_cast<unsigned>(pattern >> group) & 0xff;
		int bottom = depth - EIGHT_NUMBERS.below[bits];
		// A zero on an empty stack: the step a number says so, or leaves a
		// hole.
		if (bottom < 0)
			return false;
		levels = move_eight(levels, window.at + group, bits, popped + pops);
		low = std::min(low, bottom);
		// A group past the last number starts on the push of nothing that
		// may be left above the top, and pushes nothing: it reaches at most
		// the depth below its start.
		int reached = depth + EIGHT_NUMBERS.above[(past >> group) & 0xff] - static_cast<int>(group >= count);
		high = std::max(high, reached);
		unsigned popping = static_cast<unsigned>(std::popcount(bits));
		pops += popping;
		depth += 8 - 2 * static_cast<int>(popping);
	}
	if (high > NUMBER_STACK_CAPACITY)
		return false;

	// The lines: those past the last pop print slot 0, which is empty, and
	// the next window's lines or the buffer's end write over them.
	pops = static_cast<unsigned>(std::popcount(window.zeros));
	std::memset(popped + pops, 0, 32);
#ifdef NUMBER_STACK_HAVE_AVX512_VBMI2
	if constexpr (path == byte_class_path::avx512_vbmi2)
		o = write_lines_vbmi2(o, texts, popped, pops);
	else
#endif
		o = write_lines_avx2(o, texts, popped, pops);

	// The numbers this window left on the stack, from the lowest level it
	// reached, into their slots: those above the top take slots unused.
	// Level l's offset is at 16 - depth + l; past the top, slot 0's, or
	// at the top's end that of the push of nothing left above it.
	const int end = start + static_cast<int>(count) - 2 * static_cast<int>(pops);
	alignas(16) unsigned char final_levels[32] = {};
	store_levels(final_levels, levels);
	// Four levels whatever the window changed, from the lowest it reached
	// or below, which are copied onto themselves: a loop over as many as
	// it changed would mispredict its end in a window in two.  The rest,
	// in few windows, one at a time.
	auto keep = [&](int level) {
		std::ptrdiff_t slot = top_offset(level + 1);
		stack.lengths[slot] =
		    static_cast<unsigned char>(copy_text(texts + slot, texts + final_levels[16 - depth + level]));
	};
	int level = std::min(low, NUMBER_STACK_CAPACITY - 4);
#pragma GCC unroll 4
	for (int i = 0; i < 4; ++i)
		keep(level++);
	for (; level < end; ++level)
		keep(level);
	offset = top_offset(end);
	highest = std::max(highest, top_offset(high));
	p = next;
	return true;
}
#else
// No path of this target takes whole windows.
template <byte_class_path>
inline bool step_whole_window(const unsigned char *, const unsigned char *&, number_stack &, std::ptrdiff_t &, char *&,
                              std::ptrdiff_t &)
{
	return false;
}
#endif

#endif
