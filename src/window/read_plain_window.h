// Many read steps at once, for the common case: a window of plain numbers
// and white space, read from bit masks rather than byte by byte.
#ifndef NUMBER_STACK_READ_PLAIN_WINDOW_H
#define NUMBER_STACK_READ_PLAIN_WINDOW_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "../paths/paths.h"

// At most one number starts in every two bytes.
inline constexpr unsigned MAX_PLAIN_NUMBERS = WINDOW_SIZE / 2;

// The whole numbers of a window, bit i standing for the byte at base + i.
struct plain_window {
	const unsigned char *base;
	window_mask starts; // the first byte of each number, its sign or first digit
	window_mask digits;
	window_mask signs;
	window_mask ends; // the last digit of each number
	// Starts of the numbers whose text may not be the text they print as,
	// to be formatted anew from their value: a "+", a leading zero, or ten
	// digits or more.
	window_mask reformat;
	// Starts of the numbers that are a single 0 digit, signed or not.
	window_mask zeros;
};

// How many bytes from the window's start hold numbers that a run may take
// whole: up to and with the last blank that ends a number before anything
// careful (read_plain_window says what is); 0 where no number ends so.
// Where `blank_ended`, a blank must end every number taken, not a sign.
// Of a window's classes, or a number window's (number_window.h), whose
// masks may be wider.
template <bool blank_ended, typename classes>
inline unsigned plain_reach(const classes &c)
{
	using mask = decltype(c.digits);
	constexpr unsigned size = 8 * sizeof(mask);
	mask digits = c.digits, signs = c.signs;
	mask numeric = digits | signs;
	mask careful = ~(numeric | c.blanks) | (signs & ~(digits >> 1)) |
	               (c.carriage_returns & numeric << 1 & (digits | c.carriage_returns) >> 1);
	// A sign straight after a digit would end the number before it.
	if constexpr (blank_ended)
		careful |= signs & digits << 1;
	// A number is whole when a blank follows it before anything careful.
	// The last byte cannot be that blank: what comes after it is unknown.
	mask before_careful = (careful & (0 - careful)) - 1;
	mask ends = c.blanks & before_careful & ~(mask{1} << (size - 1));
	return size - leading_zeros(ends);
}

// Digit runs of ten or more, marked at their first digit.
template <typename mask>
inline mask runs_of_ten(mask digits)
{
	mask runs_of_2 = digits & digits >> 1;
	mask runs_of_4 = runs_of_2 & runs_of_2 >> 2;
	return runs_of_4 & runs_of_4 >> 4 & runs_of_2 >> 8;
}

// Takes, from p, the numbers that stand wholly inside the next WINDOW_SIZE
// bytes before `end`, the end of the block's data, and need none of the
// careful rules of read_number: no byte that begins no number, no sign
// without a digit after it, no CR that may join digits.  This is exactly
// what that many read steps would do: none of them can meet the end of the
// data, since the window lies inside the block.  Returns false, taking
// nothing, when the next step must be read_number.  `path` classifies the
// bytes; where `blank_ended`, every number taken is followed by a blank.
template <byte_class_path path, bool blank_ended>
inline bool read_plain_window(const unsigned char *end, const unsigned char *&p, plain_window &window)
{
	if (end - p < static_cast<std::ptrdiff_t>(WINDOW_SIZE))
		return false;
	byte_classes c = classify_window<path>(p);
	unsigned reach = plain_reach<blank_ended>(c);
	if (reach == 0)
		return false;
	unsigned last_end = reach - 1;
	window_mask digits = c.digits, signs = c.signs;
	window_mask first_digits = digits & ~(digits << 1);
	window_mask starts = (signs | (first_digits & ~(signs << 1))) & ((window_mask{1} << last_end) - 1);

	// Every digit run before the last blank ends inside the window.
	window_mask runs_of_10 = runs_of_ten(digits);
	window_mask zero_firsts = first_digits & c.zero_digits;
	window_mask reformat_firsts = (zero_firsts & digits >> 1) | (first_digits & runs_of_10);
	// A number starts at its sign, if any, else at its first digit.
	window.reformat = (reformat_firsts | (reformat_firsts >> 1 & signs) | c.plus_signs) & starts;
	window.zeros = (zero_firsts | (zero_firsts >> 1 & signs)) & starts;
	window.base = p;
	window.starts = starts;
	window.digits = digits;
	window.signs = signs;
	window.ends = digits & ~(digits >> 1);
	p += last_end + 1;
	return true;
}

// The digits of the number that starts at `start`: the first, and how
// many.
inline unsigned first_digit(const plain_window &window, unsigned start)
{
	return start + (static_cast<unsigned>(window.signs >> start) & 1);
}

inline unsigned digit_count(const plain_window &window, unsigned first)
{
	// A blank ends every run before the last byte: its bit only tells the
	// compiler that the count is never the window's size.
	return trailing_zeros(static_cast<window_mask>(~window.digits >> first | LAST_BYTE));
}

// The length of a number not to reformat, whose text is its own bytes
// from `start`.  Every number taken ends inside the window.
inline unsigned plain_length(const plain_window &window, unsigned start)
{
	return lowest_set_bit(static_cast<window_mask>(window.ends >> start)) + 1;
}

// All ones where the number at `start` is a zero, 0 where it is not.  Its
// bit of the zeros is either spread down from the top or negated: on
// 32-bit registers, short of them, the first takes fewer instructions, on
// 64-bit ones the second (3.5 and 0.9 instructions a number fewer than
// the other, measured).
inline std::ptrdiff_t zero_mask(const plain_window &window, unsigned start)
{
#if UINTPTR_MAX == 0xffffffffu
	using signed_mask = std::make_signed_t<window_mask>;
	return static_cast<signed_mask>(window.zeros << (WINDOW_SIZE - 1 - start)) >> (WINDOW_SIZE - 1);
#else
	return -static_cast<std::ptrdiff_t>((window.zeros >> start) & 1);
#endif
}

// Whether the 10-digit number whose digits are at `digits` fits 32 bits,
// and so is its own text: its digits compared as text with "2147483647",
// or "2147483648" after a "-".
inline bool ten_digits_fit(const unsigned char *digits, bool negative)
{
	// The first eight digits, the first the highest byte.
	std::uint64_t high = __builtin_bswap64(load_chunk(digits));
	const std::uint64_t LIMIT_HIGH = 0x3231343734383336u; // "21474836"
	if (high != LIMIT_HIGH)
		return high < LIMIT_HIGH;
	unsigned low = digits[8] * 256u + digits[9];
	return low <= '4' * 256u + '7' + negative;
}

// Whether a number to reformat is its own text after all: no "+", no leading
// zero, and ten digits within the 32-bit range (ten_digits_fit).  Such a
// number is not zero.
inline bool ten_digits_own_text(const plain_window &window, unsigned start)
{
	unsigned first = first_digit(window, start);
	const unsigned char *digits = window.base + first;
	if (window.base[start] == '+' || digits[0] == '0' || digit_count(window, first) != 10)
		return false;
	return ten_digits_fit(digits, window.base[start] == '-');
}

// The value of any number of the window.  Returns false, for a number of
// more than 16 digits, when read_number must take it.
inline bool plain_value(const plain_window &window, unsigned start, std::int32_t &value)
{
	unsigned first = first_digit(window, start);
	unsigned n = digit_count(window, first);
	if (n > 16)
		return false;
	const unsigned char *digits = window.base + first;
	std::uint64_t values = chunk_values(load_chunk(digits));
	std::uint32_t magnitude;
	if (n <= 8)
		magnitude = digits_value(values, n);
	else
		magnitude = digits_value(values, 8) * POWERS_OF_TEN[n - 8] +
		            digits_value(chunk_values(load_chunk(digits + 8)), n - 8);
	value = signed_value(magnitude, window.base[start] == '-');
	return true;
}

#endif
