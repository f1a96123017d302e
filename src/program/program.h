// The program: it runs the data file through the stack, on threads where
// that pays, reports a failed run in one line and sets the exit status.
#ifndef NUMBER_STACK_PROGRAM_H
#define NUMBER_STACK_PROGRAM_H

#include <cstddef>
#include <string_view>

#include "../run/run.h"

// Longer than any line describe() writes.
inline constexpr std::size_t MESSAGE_SIZE = 256;

// One line of standard error, with its line end, in a fixed array:
// reporting that memory ran out must need none.
struct message {
	char text[MESSAGE_SIZE];
	std::size_t length = 0;

	operator std::string_view() const { return {text, length}; }
};

// The line that reports a failed run; empty for a run that reached the
// end of the data.
message describe(const run_outcome &outcome);

// 0 at the end of the data, 1 for bad data, 2 when the system failed.
int exit_status(const run_outcome &outcome);

// The whole program: "016.dat" in the working directory to standard output,
// a failure reported on standard error.  Returns the exit status.
int run_number_stack();

#endif
