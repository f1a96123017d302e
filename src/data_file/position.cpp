#include "position.h"

#include <cstddef>

namespace {

// A plain counting loop: the compiler turns it into vector code.
std::size_t count_byte(const unsigned char *begin, const unsigned char *end,
                       unsigned char byte)
{
	std::size_t count = 0;
	for (const unsigned char *p = begin; p != end; ++p)
		count += *p == byte;
	return count;
}

} // namespace

text_position advance(text_position at, const unsigned char *begin,
                      const unsigned char *end)
{
	const unsigned char *line_begin = begin;
	if (std::size_t lines = count_byte(begin, end, '\n')) {
		at.line += lines;
		at.column = 1;
		line_begin = end;
		while (line_begin[-1] != '\n')
			--line_begin;
	}
	std::size_t bytes = static_cast<std::size_t>(end - line_begin);
	at.column += bytes - count_byte(line_begin, end, '\r');
	return at;
}
