// Eight bytes at a time: the scanner's inner steps, without a branch.
//
// A chunk is eight bytes of data loaded little-endian, so the first byte of
// the data is the lowest byte of the chunk.  Callers guarantee that sixteen
// bytes can be loaded at any position inside a block (the block carries
// padding past its end), so no load needs a bounds check.
#ifndef NUMBER_STACK_DIGITS_H
#define NUMBER_STACK_DIGITS_H

#include <bit>
#include <cstdint>
#include <cstring>

inline std::uint64_t load_chunk(const unsigned char *p)
{
	std::uint64_t chunk;
	std::memcpy(&chunk, p, sizeof chunk);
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

// How many of the chunk's bytes, from the first, are digits: 0 to 8.
inline unsigned digit_run(std::uint64_t values)
{
	// A byte is a digit iff its value is at most 9: adding 0x76 to its low
	// seven bits sets bit 7 for 10 to 127, and bytes of 128 and up have
	// bit 7 already.  Masking first keeps carries inside each byte.
	std::uint64_t not_digit =
	    (((values & 0x7f7f7f7f7f7f7f7fu) + 0x7676767676767676u) | values) &
	    0x8080808080808080u;
	return static_cast<unsigned>(std::countr_zero(not_digit)) >> 3;
}

// How many of the chunk's bytes, from the first, are white space or CR:
// 0 to 8.  White space is tab, LF, VT, FF, CR and space.
inline unsigned blank_run(std::uint64_t chunk)
{
	const std::uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
	std::uint64_t low7 = chunk & ~high;
	// 0x09 to 0x0D: at least 0x09 and at most 0x0D, among bytes below 0x80.
	std::uint64_t in_range = ((low7 | high) - 0x09 * ones) & ((0x80 + 0x0d) * ones - low7) &
	                         ~chunk & high;
	std::uint64_t spaces = chunk ^ (0x20 * ones);
	std::uint64_t is_space = ~(((spaces & ~high) + ~high) | spaces) & high;
	std::uint64_t not_blank = ~(in_range | is_space) & high;
	return static_cast<unsigned>(std::countr_zero(not_blank)) >> 3;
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

inline constexpr std::uint32_t POWERS_OF_TEN[9] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
};

#endif
