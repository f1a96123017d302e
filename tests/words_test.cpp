// Words at any address and the counts of bits, as every target builds
// them: where words must be aligned (RISC-V) they are made of the aligned
// words around them, and the counts of bits are a multiply and a table;
// elsewhere the compiler's.  Each is held to its meaning at every offset
// and every place of a bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bytes/bits.h"
#include "bytes/words.h"
#include "output/number_text.h"

namespace {

// Bytes of distinct values, so that a byte taken from the wrong place
// shows; aligned as the blocks and buffers that the run hands over.
struct test_bytes {
	alignas(16) unsigned char b[64 + WORD_OVERREACH];
};

test_bytes counting_bytes()
{
	test_bytes t;
	for (unsigned i = 0; i < sizeof t.b; ++i)
		t.b[i] = static_cast<unsigned char>(0x40 + i);
	return t;
}

// The eight bytes at p in the target's byte order, a byte at a time.
std::uint64_t word_of_bytes(const unsigned char *p)
{
	std::uint64_t w = 0;
	for (unsigned i = 0; i < 8; ++i) {
		unsigned place = std::endian::native == std::endian::little ? i : 7 - i;
		w |= std::uint64_t{p[i]} << (8 * place);
	}
	return w;
}

TEST(Words, LoadAtEveryOffset)
{
	const test_bytes t = counting_bytes();
	for (unsigned at = 0; at < 24; ++at)
		EXPECT_EQ(load_word(t.b + at), word_of_bytes(t.b + at)) << "at " << at;
}

TEST(Words, CopiesAtEveryOffset)
{
	const test_bytes from = counting_bytes();
	for (unsigned at = 0; at < 24; ++at) {
		alignas(8) unsigned char to[16];
		copy_sixteen_to_aligned(to, from.b + at);
		EXPECT_EQ(0, std::memcmp(to, from.b + at, 16)) << "from " << at;

		alignas(8) unsigned char window[64];
		copy_words_to_aligned(window, from.b + at, 5);
		EXPECT_EQ(0, std::memcmp(window, from.b + at, 40)) << "five words from " << at;
	}
}

// A buffer written in order keeps every byte before the copy's place and
// gets the sixteen there; past them, at most WORD_OVERREACH bytes change.
TEST(Words, CopiesInOrderAtEveryOffset)
{
	const test_bytes text = counting_bytes();
	for (unsigned at = 0; at < 16; ++at) {
		alignas(16) char buffer[48];
		std::memset(buffer, 'x', sizeof buffer);
		copy_sixteen_in_order(buffer + at, text.b);
		EXPECT_EQ(std::string(at, 'x'), std::string(buffer, at)) << "at " << at;
		EXPECT_EQ(0, std::memcmp(buffer + at, text.b, 16)) << "at " << at;
		std::size_t past = at + 16 + WORD_OVERREACH;
		EXPECT_EQ(std::string(sizeof buffer - past, 'x'), std::string(buffer + past, sizeof buffer - past))
		    << "at " << at;
	}
}

// Lines written one after another, each over the bytes past the last, as
// a pop writes them: every line stays whole.
TEST(Words, LinesInOrder)
{
	alignas(8) unsigned char texts[3][16];
	const char *const numbers[] = {"7", "-2147483648", "123456"};
	for (unsigned i = 0; i < 3; ++i) {
		std::memset(texts[i], '?', 16);
		std::memcpy(texts[i], numbers[i], std::strlen(numbers[i]));
	}
	alignas(8) char buffer[3 * MAX_PRINTED_LENGTH + 8];
	char *to = buffer + 3;
	for (unsigned i = 0; i < 3; ++i)
		to += write_line(to, texts[i], std::strlen(numbers[i]));
	EXPECT_EQ("7\r\n-2147483648\r\n123456\r\n", std::string(buffer + 3, to));
}

TEST(Bits, CountsAtEveryPlace)
{
	EXPECT_EQ(trailing_zeros(std::uint64_t{0}), 64u);
	EXPECT_EQ(leading_zeros(std::uint64_t{0}), 64u);
	EXPECT_EQ(trailing_zeros(std::uint32_t{0}), 32u);
	EXPECT_EQ(leading_zeros(std::uint32_t{0}), 32u);
	for (unsigned place = 0; place < 64; ++place) {
		const std::uint64_t bit = std::uint64_t{1} << place;
		// The bit alone, with every bit above it, and with the lowest too.
		for (std::uint64_t x : {bit, ~(bit - 1), bit | 1}) {
			unsigned lowest = x & 1 ? 0 : place;
			EXPECT_EQ(trailing_zeros(x), lowest) << std::hex << x;
			EXPECT_EQ(lowest_set_bit(x), lowest) << std::hex << x;
		}
		EXPECT_EQ(leading_zeros(bit), 63 - place) << place;
		EXPECT_EQ(leading_zeros(bit | (bit - 1)), 63 - place) << place;
		if (place < 32) {
			const auto bit32 = static_cast<std::uint32_t>(bit);
			EXPECT_EQ(trailing_zeros(bit32), place);
			EXPECT_EQ(lowest_set_bit(static_cast<std::uint32_t>(bit32 | 0x80000000u)), place);
			EXPECT_EQ(leading_zeros(bit32), 31 - place);
		}
	}
}

TEST(Bits, TransposedEightByEight)
{
	for (unsigned k = 0; k < 8; ++k)
		for (unsigned i = 0; i < 8; ++i) {
			const std::uint64_t bit = std::uint64_t{1} << (8 * k + i);
			EXPECT_EQ(transposed_eight_by_eight(bit), std::uint64_t{1} << (8 * i + k)) << k << ", " << i;
			EXPECT_EQ(transposed_eight_by_eight(transposed_eight_by_eight(~bit)), ~bit);
		}
}

} // namespace
