// The stack and the run: every nonzero number read is pushed, every zero
// pops the most recent one and prints it.
#ifndef NUMBER_STACK_NUMBER_STACK_H
#define NUMBER_STACK_NUMBER_STACK_H

#include <cstdint>

#include "../data_file/byte_classes.h"
#include "../data_file/data_file.h"
#include "output.h"

inline constexpr int NUMBER_STACK_CAPACITY = 10;

// Each number is held as the text it prints as: a push formats it once, or
// takes the data's own digits where they are already that text, and a pop
// copies bytes.
struct number_stack {
	// The i-th number pushed is in slot i + 1.  Slots 0 and 11 are spare,
	// so that push_or_pop may read below the bottom and write above the
	// top; every slot holds a length of at most eleven.
	std::uint64_t low[NUMBER_STACK_CAPACITY + 2] = {};
	std::uint64_t high[NUMBER_STACK_CAPACITY + 2] = {};
	std::uint8_t length[NUMBER_STACK_CAPACITY + 2] = {};
	int top = 0; // count of numbers held
};

inline number_text slot_text(const number_stack &stack, int slot)
{
	return {stack.low[slot], stack.high[slot], stack.length[slot]};
}

inline void set_slot(number_stack &stack, int slot, number_text text)
{
	stack.low[slot] = text.low;
	stack.high[slot] = text.high;
	stack.length[slot] = static_cast<std::uint8_t>(text.length);
}

// The stack's two operations.  Callers check the bounds: the run stops
// before it would overflow or underflow the stack.
inline void push(number_stack &stack, std::int32_t value)
{
	set_slot(stack, ++stack.top, text_of(value));
}

inline number_text pop(number_stack &stack)
{
	return slot_text(stack, stack.top--);
}

// Whether push_or_pop may take a number: no pop from an empty stack, no
// push on a full one.  One compare for either: a pop needs a top of 1 to
// 10, a push one of 0 to 9.
inline bool stack_takes(const number_stack &stack, bool zero)
{
	return static_cast<unsigned>(stack.top - zero) < NUMBER_STACK_CAPACITY;
}

// A pop for a zero, a push of `text` for any other number, without a
// branch: runs mix zeros and nonzeros in no order that a branch predictor
// could learn.  Both read the top and write the slot above it, which a pop
// leaves unused.  The caller has checked stack_takes.  Returns the text
// popped; after a push, a text of no meaning, of at most eleven bytes.
inline number_text push_or_pop(number_stack &stack, number_text text, bool zero)
{
	number_text top = slot_text(stack, stack.top);
	set_slot(stack, stack.top + 1, text);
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
	out_of_memory,   // the one-thread run's own memory was refused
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
// flushed to `out`'s sink.  The stack starts empty, or as given.
// The bytes are classified by `path`, where the processor has it.
run_outcome replay(data_file &file, output &out);
run_outcome replay(data_file &file, output &out, number_stack &stack,
                   byte_class_path path = fastest_byte_class_path());

// What a run over part of the data leaves to the numbers pushed before it.
struct stack_holes {
	// Zeros that found no number of the part to pop: each pops one pushed
	// before the part, the first the topmost.  Their lines are left out of
	// the output; `at` counts the bytes written before each.
	unsigned count = 0;
	std::uint64_t at[NUMBER_STACK_CAPACITY] = {};
	// The highest depth reached over the depth the part started at.
	int peak = 0;
};

// Runs part of the data, not knowing the stack it starts with: `stack`
// starts empty and ends with the numbers that the part pushed and left.
// A zero on that empty stack leaves a hole.  Stops with a failure only
// where every start would fail: a byte that can begin no number, an
// eleventh hole, an eleventh number of the part on the stack.
run_outcome replay_part(data_file &file, output &out, number_stack &stack, stack_holes &holes,
                        byte_class_path path = fastest_byte_class_path());

// Ends a run by writing out what it printed.  A write that fails outranks
// any other failure: the numbers printed before it would be lost without
// a word.
run_outcome finish_run(run_outcome outcome, output &out);

#endif
