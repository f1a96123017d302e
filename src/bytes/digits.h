// Eight bytes at a time, without a branch: the read step's classes of
// bytes, runs of digits and white space, and the value of digits.
//
// A chunk is eight bytes of data loaded little-endian, so the first byte of
// the data is the lowest byte of the chunk.  Callers guarantee that sixteen
// bytes, and WORD_OVERREACH more (words.h), can be loaded at any position
// inside a block (the block carries padding past its end), so no load
// needs a bounds check.
#ifndef NUMBER_STACK_DIGITS_H
#define NUMBER_STACK_DIGITS_H

#include <cstdint>

#include "bits.h"
#include "words.h"

inline std::uint64_t load_chunk(const unsigned char *p)
{
	std::uint64_t chunk = load_word(p);
	if constexpr (std::endian::native == std::endian::big)
		chunk = __builtin_bswap64(chunk);
	return chunk;
}

// Turns every ASCII digit byte of a chunk into its value 0 to 9.  Bytes that
// are not digits come out as other values; digit_run tells where they start.
inline std::uint64_t chunk_values(std::uint64_t chunk)
{
	return chunk ^ 0x3030303030303030u;
}

inline constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;
inline constexpr std::uint64_t LOW_BITS = 0x0101010101010101u;

// The high bit of each byte that is at most `limit`, which is below 0x7F.
inline std::uint64_t values_at_most(std::uint64_t values, unsigned limit)
{
	// Adding 0x7F - limit to a byte's low seven bits sets bit 7 for limit + 1
	// to 127, and bytes of 128 and up have bit 7 already.  Masking first
	// keeps carries inside each byte.
	return ~(((values & ~HIGH_BITS) + (0x7f - limit) * LOW_BITS) | values) & HIGH_BITS;
}

// The high bit of each byte whose value (see chunk_values) is a digit's.
inline std::uint64_t digit_bits(std::uint64_t values)
{
	return values_at_most(values, 9);
}

// The high bit of each byte from `low` to `high`, both below 0x80: at least
// low and at most high, among bytes below 0x80.
inline std::uint64_t bytes_between(std::uint64_t chunk, unsigned char low, unsigned char high)
{
	std::uint64_t low7 = chunk & ~HIGH_BITS;
	return ((low7 | HIGH_BITS) - low * LOW_BITS) & ((0x80u + high) * LOW_BITS - low7) & ~chunk & HIGH_BITS;
}

// The high bit of each byte of the chunk that equals c.
inline std::uint64_t bytes_equal(std::uint64_t chunk, unsigned char c)
{
	std::uint64_t x = chunk ^ (c * LOW_BITS);
	return ~(((x & ~HIGH_BITS) + ~HIGH_BITS) | x) & HIGH_BITS;
}

// The high bit of each white space byte: tab, LF, VT, FF, CR and space.
inline std::uint64_t blank_bits(std::uint64_t chunk)
{
	return bytes_between(chunk, '\t', '\r') | bytes_equal(chunk, ' ');
}

// How many of the chunk's bytes, from the first, are digits: 0 to 8.
inline unsigned digit_run(std::uint64_t values)
{
	return trailing_zeros(~digit_bits(values) & HIGH_BITS) >> 3;
}

// How many of the chunk's bytes, from the first, are white space: 0 to 8.
inline unsigned blank_run(std::uint64_t chunk)
{
	return trailing_zeros(~blank_bits(chunk) & HIGH_BITS) >> 3;
}

// The value of the first n digits of a chunk, 1 <= n <= 8.
inline std::uint32_t digits_value(std::uint64_t values, unsigned n)
{
	// Shift the n digits to the top so that the bytes below read as leading
	// zeros, then combine neighbours: pairs, then quads, then all eight.
	std::uint64_t v = values << (64 - 8 * n);
	v = v * 10 + (v >> 8);
	const std::uint64_t pairs = 0x000000ff000000ffu;
	v = ((v & pairs) * (100 + (1000000ull << 32)) +
	     ((v >> 16) & pairs) * (1 + (10000ull << 32))) >> 32;
	return static_cast<std::uint32_t>(v);
}

// A number's value from its magnitude and sign, modulo 2^32.
inline std::int32_t signed_value(std::uint32_t magnitude, bool negative)
{
	return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

inline constexpr std::uint32_t POWERS_OF_TEN[9] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
};

#endif
