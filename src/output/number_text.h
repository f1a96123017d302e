// A number as the text it prints as, without its line end: "-2147483648"
// at most.  The run takes it from the data where the data's digits are
// already that text, or formats it here from its value; the stack holds
// it; a pop writes its line: the decimal digits after a "-" for
// negatives, ended by CR LF.
#ifndef NUMBER_STACK_NUMBER_TEXT_H
#define NUMBER_STACK_NUMBER_TEXT_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../bytes/bits.h"
#include "../bytes/words.h"

// Sixteen bytes, so that a text moves as one vector where the processor
// has them, or as two aligned words.  Bytes past the length are of no
// meaning.
inline constexpr unsigned NUMBER_TEXT_SIZE = 16;

struct number_text {
	alignas(8) unsigned char bytes[NUMBER_TEXT_SIZE];
	unsigned length;
};

// The text of `length` bytes at p: at least sixteen bytes there must be
// readable, and WORD_OVERREACH more, and `length` is at most eleven.
inline number_text text_at(const unsigned char *p, unsigned length)
{
	number_text text;
	copy_sixteen_to_aligned(text.bytes, p);
	text.length = length;
	return text;
}

// "-2147483648" and CR LF; format_line writes no further than this.
inline constexpr std::size_t MAX_LINE_LENGTH = 13;
// write_line writes no further than this.
inline constexpr std::size_t MAX_PRINTED_LENGTH = 16 + WORD_OVERREACH;

// The eight decimal digits of n < 10^8 as byte values 0 to 9, the first
// digit in the lowest byte: halves, then pairs, then digits, each split by
// a multiply and a shift in all lanes at once.
inline std::uint64_t eight_digits(std::uint32_t n)
{
	std::uint64_t v = (n / 10000) | (std::uint64_t{n % 10000} << 32);
	std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007f0000007fu;
	v = hundreds | ((v - hundreds * 100) << 16);
	std::uint64_t tens = ((v * 103) >> 10) & 0x000f000f000f000fu;
	return tens | ((v - tens * 10) << 8);
}

inline void store_chunk(char *to, std::uint64_t chunk)
{
	if constexpr (std::endian::native == std::endian::big)
		chunk = __builtin_bswap64(chunk);
	std::memcpy(to, &chunk, sizeof chunk);
}

// Writes the line for `value` at `to` and returns its length.
inline std::size_t format_line(char *to, std::int32_t value)
{
	const std::uint64_t ASCII_ZEROS = 0x3030303030303030u;
	char *p = to;
	std::uint32_t n = static_cast<std::uint32_t>(value);
	*p = '-';
	p += value < 0;
	n = value < 0 ? 0u - n : n;
	if (n < 100000000) {
		std::uint64_t digits = eight_digits(n);
		// Leading zeros are the low zero bytes; the last digit stays.
		unsigned zeros = trailing_zeros(digits | std::uint64_t{1} << 56) >> 3;
		store_chunk(p, (digits + ASCII_ZEROS) >> (8 * zeros));
		p += 8 - zeros;
	} else {
		std::uint32_t high = n / 100000000;
		*p = static_cast<char>('0' + high / 10);
		p += high >= 10;
		*p++ = static_cast<char>('0' + high % 10);
		store_chunk(p, eight_digits(n % 100000000) + ASCII_ZEROS);
		p += 8;
	}
	p[0] = '\r';
	p[1] = '\n';
	return static_cast<std::size_t>(p + 2 - to);
}

// The text that `value` prints as.
inline number_text text_of(std::int32_t value)
{
	alignas(8) unsigned char line[16 + WORD_OVERREACH] = {};
	std::size_t length = format_line(reinterpret_cast<char *>(line), value) - 2;
	return text_at(line, static_cast<unsigned>(length));
}

// Writes the line of a popped number's text, its `length` bytes at `text`
// (sixteen, aligned to 8) and CR LF, at `to`, in a buffer written in
// order (copy_sixteen_in_order), and returns the line's length.  Writes
// sixteen bytes, the text's whole, then CR LF: whatever comes next
// overwrites the bytes past the line.  CR LF as four bytes where a word
// goes anywhere (a 16-bit immediate store is slow to decode), and as two
// where words are aligned.  The text moves `in_vector` (sixteen_bytes)
// where the caller's set asks for it.
template <bool in_vector = false>
inline std::size_t write_line(char *to, const unsigned char *text, std::size_t length)
{
	if constexpr (in_vector) {
		sixteen_byte_vector moved;
		std::memcpy(&moved, __builtin_assume_aligned(text, 8), sizeof moved);
		std::memcpy(to, &moved, sizeof moved);
	} else {
		copy_sixteen_in_order(to, text);
	}
#ifdef NUMBER_STACK_ALIGNED_WORDS
	to[length] = '\r';
	to[length + 1] = '\n';
#else
	std::memcpy(to + length, "\r\n\0", 4);
#endif
	return length + 2;
}

#endif
