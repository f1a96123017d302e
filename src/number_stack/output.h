// Standard output, buffered: each popped number becomes one line, written
// as decimal digits after a "-" for negatives and ended by CR LF.
#ifndef NUMBER_STACK_OUTPUT_H
#define NUMBER_STACK_OUTPUT_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../data_file/digits.h"
#include "../data_file/number_text.h"
#include "../platform/memory.h"

inline constexpr std::size_t OUTPUT_BUFFER_SIZE = 128 * 1024;
// "-2147483648" and CR LF; format_line writes no further than this.
inline constexpr std::size_t MAX_LINE_LENGTH = 13;
// write_line writes no further than this.
inline constexpr std::size_t MAX_PRINTED_LENGTH = 16;

struct output {
	// The sink: a descriptor, or, when capture is set, a string in memory.
	// With neither, the buffer itself: its bytes stay for the caller, and a
	// run that would need more room fails (ENOSPC).
	int fd = 1;
	std::string *capture = nullptr;
	// At least 1 KiB; made by ready_output, and by the first print if
	// not before.
	heap_buffer<char> buffer;
	std::size_t used = 0;
	std::uint64_t written = 0; // bytes handed to the sink
	int error_code = 0; // errno of the first failed write; nothing is written after it
};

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
	unsigned char line[16] = {};
	std::size_t length = format_line(reinterpret_cast<char *>(line), value) - 2;
	return text_at(line, static_cast<unsigned>(length));
}

// Writes the line of a popped number's text, its `length` bytes at `text`
// (sixteen readable) and CR LF, at `to`, and returns the line's length.
// Writes sixteen bytes, the text's whole, then CR LF as four bytes: a
// 16-bit immediate store is slow to decode, and whatever comes next
// overwrites the bytes past the line.
inline std::size_t write_line(char *to, const unsigned char *text, std::size_t length)
{
	std::memcpy(to, text, NUMBER_TEXT_SIZE);
	std::memcpy(to + length, "\r\n\0", 4);
	return length + 2;
}

// Gives the output its buffer of OUTPUT_BUFFER_SIZE, if it has none.
// Returns false when the system refuses the memory.
bool ready_output(output &out);

// Writes out everything buffered.  Returns false once a write has failed.
bool flush_output(output &out);

// Empties the buffer so that it takes more lines, as flush_output does;
// a buffer kept for its caller cannot be emptied.
bool make_room(output &out);

// Appends `size` bytes, written straight from `bytes` when they are
// many, or more than the buffer holds.  Returns false once a write has
// failed.
bool write_output(output &out, const char *bytes, std::size_t size);

// Appends the line for a popped number's text.  Returns false once a
// write has failed.  For callers that print now and then; the run's loop
// keeps its own cursor into the buffer.
inline bool print_number(output &out, number_text text)
{
	if (out.buffer.size() - out.used < MAX_PRINTED_LENGTH && !make_room(out))
		return false;
	out.used += write_line(out.buffer.data() + out.used, text.bytes, text.length);
	return true;
}

#endif
