// Each window path's kernels against what they mean, one by one, so that
// a broken kernel names itself rather than showing as a wrong run: the
// places of a mask's set bits, the zeros among the numbers, eight numbers
// through the stack's vector, a text's length, its lines, the '1's of a
// window and its copy with the minus signs put in.  Each runs as the loop
// runs it, inside its path's entry, compiled for the path's instructions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "paths/paths.h"
#include "random_bits.h"
#include "tested_paths.h"
#include "window/eight_numbers.h"

namespace {

using WindowKernels = on_each_path;

// Masks of up to 32 numbers in 64 bytes, no two side by side, as a window
// holds them: none, the first and last bytes, every other byte, and at
// random.
std::vector<number_mask> number_masks()
{
	std::vector<number_mask> masks = {0, 1, number_mask{1} << 62, 0x5555555555555555u, 0x2aaaaaaaaaaaaaaau,
	                                  0x0000000100000001u, 0x8000000000000002u >> 1};
	random_bits r{61};
	for (int i = 0; i < 500; ++i) {
		number_mask m = next(r) & next(r) & 0x5555555555555555u;
		masks.push_back(i % 2 ? m : m << 1);
	}
	return masks;
}

struct offsets_job {
	template <byte_class_path path>
	static bool on(number_mask numbers, unsigned char *at)
	{
		if constexpr (TAKES_WHOLE_WINDOWS<path>)
			window_of<path>::offsets(numbers, at);
		return true;
	}
};

TEST_P(WindowKernels, OffsetsArePlacesOfSetBits)
{
	for (number_mask numbers : number_masks()) {
		unsigned char at[NUMBER_WINDOW_SIZE];
		std::memset(at, 0xff, sizeof at);
		on_path<offsets_job>(path(), numbers, at);
		unsigned k = 0;
		for (unsigned bit = 0; bit < 64; ++bit) {
			if ((numbers >> bit) & 1) {
				EXPECT_EQ(at[k], bit) << "number " << k << " of mask " << std::hex << numbers;
				++k;
			}
		}
		for (; k < MAX_WINDOW_NUMBERS; ++k)
			EXPECT_LT(at[k], 64) << "past the count, offset " << k << " of mask " << std::hex << numbers;
	}
}

struct zeros_job {
	template <byte_class_path path>
	static number_mask on(number_mask zeros, number_mask numbers)
	{
		if constexpr (TAKES_WHOLE_WINDOWS<path>)
			return window_of<path>::zeros_among_numbers(zeros, numbers);
		return 0;
	}
};

TEST_P(WindowKernels, ZerosAmongNumbersInTheirOrder)
{
	random_bits r{62};
	for (number_mask numbers : number_masks()) {
		for (number_mask zeros : {number_mask{0}, numbers, numbers & next(r), numbers & ~next(r)}) {
			number_mask expected = 0;
			unsigned k = 0;
			for (unsigned bit = 0; bit < 64; ++bit)
				if ((numbers >> bit) & 1)
					expected |= ((zeros >> bit) & 1) << k++;
			EXPECT_EQ(on_path<zeros_job>(path(), zeros, numbers), expected)
			    << std::hex << "zeros " << zeros << " among " << numbers;
		}
	}
}

// On i686, whose baseline has no SSE, GCC warns that the stack's vector
// is returned as no call could; the job is inlined into its path's entry,
// built for its instructions, so that no call passes it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__i386__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

struct move_eight_job {
	template <byte_class_path path>
	static unsigned on(const unsigned char *levels, const unsigned char *eight, unsigned pattern,
	                   unsigned char *popped, unsigned char *after)
	{
		if constexpr (TAKES_WHOLE_WINDOWS<path>) {
			using window = window_of<path>;
			auto moved = window::move_eight(window::load_levels(levels), eight, WINDOW_COPY_AT,
			                                 EIGHT_NUMBERS.moved[pattern], EIGHT_NUMBERS.kept[pattern], popped);
			window::store_levels(after, moved);
			return window::pops_of(pattern);
		}
		return 0;
	}
};

#if defined(__GNUC__) && !defined(__clang__) && defined(__i386__)
#pragma GCC diagnostic pop
#endif

// Every pattern of eight pops and pushes, from a vector of sixteen
// distinct levels: each zero pops the top, the pushes take the numbers'
// offsets in the copy, and the vector keeps its top sixteen, 0 below where
// it was popped down.
TEST_P(WindowKernels, EightNumbersThroughTheStack)
{
	unsigned char levels[16], eight[8];
	for (unsigned i = 0; i < 16; ++i)
		levels[i] = static_cast<unsigned char>(16 + 3 * i);
	for (unsigned i = 0; i < 8; ++i)
		eight[i] = static_cast<unsigned char>(5 + 7 * i);
	for (unsigned pattern = 0; pattern < 256; ++pattern) {
		std::vector<unsigned char> stack(levels, levels + 16), popped;
		for (unsigned k = 0; k < 8; ++k) {
			if ((pattern >> k) & 1) {
				popped.push_back(stack.back());
				stack.pop_back();
			} else {
				stack.push_back(static_cast<unsigned char>(WINDOW_COPY_AT + eight[k]));
			}
		}
		std::vector<unsigned char> expected(16, 0);
		for (std::size_t i = 0; i < 16 && i < stack.size(); ++i)
			expected[15 - i] = stack[stack.size() - 1 - i];
		unsigned char got_popped[8] = {}, after[16] = {};
		unsigned pops = on_path<move_eight_job>(path(), levels, eight, pattern, got_popped, after);
		EXPECT_EQ(pops, popped.size()) << "pattern " << pattern;
		EXPECT_EQ(std::vector<unsigned char>(got_popped, got_popped + popped.size()), popped) << "pattern " << pattern;
		EXPECT_EQ(std::vector<unsigned char>(after, after + 16), expected) << "pattern " << pattern;
	}
}

struct copy_text_job {
	template <byte_class_path path>
	static std::size_t on(unsigned char *to, const unsigned char *from)
	{
		if constexpr (TAKES_WHOLE_WINDOWS<path>)
			return window_of<path>::copy_text(to, from);
		return 0;
	}
};

// A text's sixteen bytes copied, and its length, up to the first byte
// below '!': a blank, a CR, or any control byte.
TEST_P(WindowKernels, TextCopiedWithItsLength)
{
	const unsigned char ENDS[] = {' ', '\r', '\n', '\t', 0, 0x1f};
	for (unsigned length = 0; length < 16; ++length) {
		for (unsigned char end : ENDS) {
			unsigned char from[16], to[16] = {};
			for (unsigned i = 0; i < 16; ++i)
				from[i] = static_cast<unsigned char>(i < length ? '0' + i % 10 : i == length ? end : '!' + i);
			EXPECT_EQ(on_path<copy_text_job>(path(), to, from), length) << "ended by " << int{end};
			EXPECT_EQ(std::memcmp(to, from, 16), 0) << length << " bytes, ended by " << int{end};
		}
	}
}

struct write_lines_job {
	template <byte_class_path path>
	static std::size_t on(char *to, const unsigned char *texts, const unsigned char *popped, unsigned count)
	{
		if constexpr (TAKES_WHOLE_WINDOWS<path>)
			return static_cast<std::size_t>(window_of<path>::write_lines(to, texts, popped, count) - to);
		return 0;
	}
};

// The lines of 0 to 32 texts at any offsets, past the count the offset
// of an empty text: each text and CR LF, in order, and nothing past the
// last but the path's LINES_PAST bytes of no meaning.
TEST_P(WindowKernels, LinesOfTheTextsPopped)
{
	// Texts of 1 to 10 bytes, each ended by a blank, after an empty one.
	unsigned char texts[256 + 16];
	std::memset(texts, ' ', sizeof texts);
	std::vector<unsigned> starts;
	for (unsigned at = 1; at + 12 < 256; at += 12) {
		unsigned length = 1 + static_cast<unsigned>(starts.size() % 10);
		for (unsigned i = 0; i < length; ++i)
			texts[at + i] = static_cast<unsigned char>('0' + (at + i) % 10);
		starts.push_back(at);
	}
	random_bits r{63};
	for (unsigned count = 0; count <= MAX_WINDOW_NUMBERS; ++count) {
		unsigned char popped[MAX_WINDOW_NUMBERS + 32] = {};
		std::string expected;
		for (unsigned i = 0; i < count; ++i) {
			unsigned at = starts[static_cast<std::size_t>(below(r, starts.size()))];
			popped[i] = static_cast<unsigned char>(at);
			for (unsigned j = at; texts[j] != ' '; ++j)
				expected += static_cast<char>(texts[j]);
			expected += "\r\n";
		}
		char lines[MAX_WINDOW_NUMBERS * MAX_PRINTED_LENGTH + 128];
		std::size_t written = on_path<write_lines_job>(path(), lines, texts, popped, count);
		EXPECT_EQ(std::string(lines, written), expected) << count << " lines";
	}
}

struct ones_job {
	template <byte_class_path path>
	static number_mask on(const unsigned char *p)
	{
		if constexpr (TAKES_WHOLE_WINDOWS<path>)
			return window_of<path>::ones(p);
		return 0;
	}
};

struct copy_marked_job {
	template <byte_class_path path>
	static bool on(unsigned char *copy, const unsigned char *p, number_mask marked)
	{
		if constexpr (TAKES_WHOLE_WINDOWS<path>)
			window_of<path>::copy_marked(copy, p, marked);
		return true;
	}
};

// The '1's of 64 bytes, and the 64 bytes copied with '-' where marked.
TEST_P(WindowKernels, OnesAndTheMarkedCopy)
{
	random_bits r{64};
	const char BYTES[] = "0123456789 -+\r\n1";
	for (int trial = 0; trial < 200; ++trial) {
		unsigned char window[NUMBER_WINDOW_SIZE], copy[WINDOW_COPY_SIZE] = {};
		number_mask ones = 0;
		for (unsigned i = 0; i < NUMBER_WINDOW_SIZE; ++i) {
			window[i] = static_cast<unsigned char>(BYTES[below(r, sizeof BYTES - 1)]);
			ones |= number_mask{window[i] == '1'} << i;
		}
		EXPECT_EQ(on_path<ones_job>(path(), window), ones) << "trial " << trial;
		number_mask marked = trial % 3 == 0 ? 0 : next(r) & next(r);
		on_path<copy_marked_job>(path(), copy, window, marked);
		for (unsigned i = 0; i < NUMBER_WINDOW_SIZE; ++i)
			EXPECT_EQ(copy[i], (marked >> i) & 1 ? '-' : window[i]) << "byte " << i << ", trial " << trial;
	}
}

ON_EACH_WINDOW_PATH(WindowKernels);

} // namespace
