/*
 * Moves a line and column past a run of bytes by counting its LFs, then the CRs after the last
 * one.
 */
#include "position.h"

#include <cstddef>

namespace {

struct count_job {
	template <byte_class_path path>
	[[gnu::always_inline]] static std::size_t on(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return set_of<path>::count(begin, end, byte);
	}
};

} // namespace

std::size_t count_byte(byte_class_path path, const unsigned char *begin, const unsigned char *end,
                       unsigned char byte)
{
	return on_path<count_job>(path, begin, end, byte);
}

text_position advance(text_position at, const unsigned char *begin,
                      const unsigned char *end)
{
	static const byte_class_path path = fastest_byte_class_path();
	const unsigned char *line_begin = begin;
	if (std::size_t lines = count_byte(path, begin, end, '\n')) {
		at.line += lines;
		at.column = 1;
		line_begin = end;
		// Needs no bounds check: a nonzero count means an LF lies in the range.
		while (line_begin[-1] != '\n')
			--line_begin;
	}
	std::size_t bytes = static_cast<std::size_t>(end - line_begin);
	// After "\nab\rc" the column is 1 + 4 - 1 = 4; without an LF, the incoming column grows.
	at.column += bytes - count_byte(path, line_begin, end, '\r');
	return at;
}
