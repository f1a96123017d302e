// Standard output, buffered: each popped number becomes one line, written
// as decimal digits after a "-" for negatives and ended by CR LF.
#ifndef NUMBER_STACK_OUTPUT_H
#define NUMBER_STACK_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t OUTPUT_BUFFER_SIZE = 128 * 1024;
// "-2147483648" and CR LF.
inline constexpr std::size_t MAX_LINE_LENGTH = 13;

struct output {
	// The sink: a descriptor, or, when capture is set, a string in memory.
	int fd = 1;
	std::string *capture = nullptr;
	std::vector<char> buffer = std::vector<char>(OUTPUT_BUFFER_SIZE);
	std::size_t used = 0;
	int error_code = 0; // errno of the first failed write; nothing is written after it
};

// Writes the line for `value` at `to` and returns its length.
std::size_t format_line(char *to, std::int32_t value);

// Writes out everything buffered.  Returns false once a write has failed.
bool flush_output(output &out);

// Appends the line for `value`.  Returns false once a write has failed.
inline bool print_number(output &out, std::int32_t value)
{
	if (OUTPUT_BUFFER_SIZE - out.used < MAX_LINE_LENGTH && !flush_output(out))
		return false;
	out.used += format_line(out.buffer.data() + out.used, value);
	return true;
}

#endif
