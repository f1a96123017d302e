// The lines of a window path without a compress (AVX2, NEON): one at a
// time, each its text's sixteen bytes and CR LF over its end, which the
// path's copy_text finds.  Compiled for the path's instructions where
// inlined into its loop.
#ifndef NUMBER_STACK_LINES_ONE_AT_A_TIME_H
#define NUMBER_STACK_LINES_ONE_AT_A_TIME_H

#include <cstring>

#include "window.h"

template <typename kernels>
struct lines_one_at_a_time {
	// The lines past the last pop, CR LF alone, write sixteen bytes more.
	static constexpr unsigned LINES_PAST = 16 + 2 * MAX_WINDOW_NUMBERS;

	[[gnu::always_inline]] static char *write_one_line(char *to, const unsigned char *text)
	{
		char *end = to + kernels::copy_text(to, text);
		std::memcpy(end, "\r\n\0", 4);
		return end + 2;
	}

	[[gnu::always_inline]] static char *write_lines(char *o, const unsigned char *texts, const unsigned char *popped,
	                                                unsigned count)
	{
		// Eight lines, sixteen or 32, whatever the count within them: a
		// loop of a line or two at a time would mispredict its end in most
		// windows.
		const unsigned lines = count <= 8 ? 8 : count <= 16 ? 16 : 32;
		unsigned line = 0;
		do {
#pragma GCC unroll 8
			for (unsigned i = 0; i < 8; ++i)
				o = write_one_line(o, texts + popped[line + i]);
			line += 8;
		} while (line < lines);
		return o - 2 * (line - count);
	}
};

#endif
