// The stack and the run: every nonzero number read is pushed, every zero
// pops the most recent one and prints it.
#ifndef NUMBER_STACK_NUMBER_STACK_H
#define NUMBER_STACK_NUMBER_STACK_H

#include <cstdint>
#include <string>

#include "../data_file/data_file.h"
#include "output.h"

inline constexpr int NUMBER_STACK_CAPACITY = 10;

struct number_stack {
	std::int32_t slots[NUMBER_STACK_CAPACITY] = {};
	int top = 0; // count of numbers held; slots below it in push order
};

// The stack's two operations.  Callers check the bounds: the run stops
// before it would overflow or underflow the stack.
inline void push(number_stack &stack, std::int32_t value)
{
	stack.slots[stack.top++] = value;
}

inline std::int32_t pop(number_stack &stack)
{
	return stack.slots[--stack.top];
}

// Whether push_or_pop may take `value`: no pop from an empty stack, no
// push on a full one.  One compare for either.
inline bool stack_takes(const number_stack &stack, std::int32_t value)
{
	return stack.top != NUMBER_STACK_CAPACITY * (value != 0);
}

// A pop for a zero, a push for any other value, in arithmetic alone: runs
// mix zeros and nonzeros in no order that a branch predictor could learn,
// and compilers turn a conditional choice back into a branch.  The caller
// has checked stack_takes.  Returns the number popped; after a push, a
// value of no meaning.
inline std::int32_t push_or_pop(number_stack &stack, std::int32_t value)
{
	int zero = value == 0;
	int slot = stack.top - zero;
	std::int32_t top = stack.slots[slot];
	// A push writes its value there; a pop, whose value is 0, writes
	// back what was there.
	stack.slots[slot] = value | (top & -zero);
	stack.top += 1 - 2 * zero;
	return top;
}

// Why a run stopped before the end of the data.
enum class failure {
	none,
	cannot_open,     // error_code
	cannot_read,     // error_code
	unexpected_byte, // where, byte
	nothing_to_pop,  // where
	stack_full,      // where, number
	write_error,     // error_code
};

struct run_outcome {
	failure kind = failure::none;
	int error_code = 0;
	text_position where = {0, 0};
	unsigned char byte = 0;
	std::int32_t number = 0;
};

// Runs the data through the stack, printing to `out`, until the end of the
// data or the first failure; everything printed before a failure is
// flushed to `out`'s sink.
run_outcome replay(data_file &file, output &out);

// The one line of standard error that reports a failed run, with its line
// end; empty for a run that reached the end of the data.
std::string describe(const run_outcome &outcome);

// 0 at the end of the data, 1 for bad data, 2 when the system failed.
int exit_status(const run_outcome &outcome);

// The whole program: "016.dat" in the working directory to standard output,
// a failure reported on standard error.  Returns the exit status.
int run_number_stack();

#endif
