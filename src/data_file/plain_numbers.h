// Many read steps at once, for the common case: a window of plain numbers
// and white space, read from bit masks rather than byte by byte.
#ifndef NUMBER_STACK_PLAIN_NUMBERS_H
#define NUMBER_STACK_PLAIN_NUMBERS_H

#include <bit>
#include <cstdint>

#include "byte_classes.h"
#include "data_file.h"

// At most one number starts in every two bytes.
inline constexpr unsigned MAX_PLAIN_NUMBERS = WINDOW_SIZE / 2;

struct plain_numbers {
	const unsigned char *base; // where the window began
	unsigned count;
	std::int32_t values[MAX_PLAIN_NUMBERS];
	std::uint8_t starts[MAX_PLAIN_NUMBERS]; // where each number began, from base
};

// Takes, from p, the numbers that stand wholly inside the next WINDOW_SIZE
// bytes of the block and need none of the careful rules of read_number:
// no byte that begins no number, no sign without a digit after it, no CR
// that may join digits, no number of more than 16 digits.  This is exactly
// what that many read steps would do: none of them can meet the end of the
// data, since the window lies inside the block.  A count of 0 means that
// the next step must be read_number.
inline void read_plain_numbers(const data_file &f, const unsigned char *&p,
                               plain_numbers &batch)
{
	batch.base = p;
	batch.count = 0;
	if (f.end - p < static_cast<std::ptrdiff_t>(WINDOW_SIZE))
		return;
	byte_classes c = classify_window(p);
	std::uint64_t digits = c.digits, signs = c.signs;
	std::uint64_t numeric = digits | signs;
	std::uint64_t careful = ~(numeric | c.blanks) | (signs & ~(digits >> 1)) |
	                        (c.carriage_returns & numeric << 1 &
	                         (digits | c.carriage_returns) >> 1);
	// A number is whole when a blank follows it before anything careful.
	// The last byte cannot be that blank: what comes after it is unknown.
	std::uint64_t before_careful = (careful & (0 - careful)) - 1;
	std::uint64_t ends = c.blanks & before_careful & ~(1ull << 63);
	if (ends == 0)
		return;
	unsigned last_end = 63 - static_cast<unsigned>(std::countl_zero(ends));
	std::uint64_t starts = (signs | (digits & ~(numeric << 1))) & ((1ull << last_end) - 1);

	const unsigned char *base = p;
	p = base + last_end + 1;
	while (starts != 0) {
		unsigned start = static_cast<unsigned>(std::countr_zero(starts));
		starts &= starts - 1;
		unsigned first_digit = start + (static_cast<unsigned>(signs >> start) & 1);
		// A blank ends every run before bit 63: the top bit only tells the
		// compiler that the count is never 64.
		unsigned n = static_cast<unsigned>(std::countr_zero(~digits >> first_digit | 1ull << 63));
		if (n > 16) {
			p = base + start;
			break;
		}
		std::uint64_t first = chunk_values(load_chunk(base + first_digit));
		std::uint32_t magnitude;
		if (n <= 8)
			magnitude = digits_value(first, n);
		else
			magnitude = digits_value(first, 8) * POWERS_OF_TEN[n - 8] +
			            digits_value(chunk_values(load_chunk(base + first_digit + 8)), n - 8);
		batch.values[batch.count] = signed_value(magnitude, (c.minus_signs >> start) & 1);
		batch.starts[batch.count] = static_cast<std::uint8_t>(start);
		++batch.count;
	}
}

#endif
