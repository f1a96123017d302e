#include "position.h"

#include <algorithm>
#include <cstddef>

#include "byte_classes.h"

namespace {

// Counts in runs of at most 255 bytes with a byte-sized counter, a loop
// that compilers turn into plain vector compares and subtracts.
[[gnu::always_inline]] inline std::size_t count_byte_in(const unsigned char *begin, const unsigned char *end,
                                                        unsigned char byte)
{
	std::size_t count = 0;
	while (begin != end) {
		std::size_t run = std::min<std::size_t>(static_cast<std::size_t>(end - begin), 255);
		unsigned char in_run = 0;
		for (std::size_t i = 0; i < run; ++i)
			in_run = static_cast<unsigned char>(in_run + (begin[i] == byte));
		count += in_run;
		begin += run;
	}
	return count;
}

#if defined(NUMBER_STACK_HAVE_SSE2) && !defined(__SSE2__)
// The target has no vectors: the same loop compiled for SSE2 too, for the
// processors that have it.
NUMBER_STACK_SSE2 std::size_t count_byte_sse2(const unsigned char *begin, const unsigned char *end,
                                              unsigned char byte)
{
	return count_byte_in(begin, end, byte);
}
#endif

std::size_t count_byte(const unsigned char *begin, const unsigned char *end, unsigned char byte)
{
#if defined(NUMBER_STACK_HAVE_SSE2) && !defined(__SSE2__)
	static const bool sse2 = byte_class_path_supported(byte_class_path::sse2);
	if (sse2)
		return count_byte_sse2(begin, end, byte);
#endif
	return count_byte_in(begin, end, byte);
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
