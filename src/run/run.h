// The run: the data read through the stack, every popped number printed,
// until the end of the data or the first failure; on all of the data, or
// on part of it from a stack it does not know.
#ifndef NUMBER_STACK_RUN_H
#define NUMBER_STACK_RUN_H

#include <cstdint>

#include "../paths/path_choice.h"
#include "../data_file/data_file.h"
#include "../number_stack/number_stack.h"
#include "../output/output.h"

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
	// Windows the run took as one step (whole_window_step.h), for the tests and
	// the benchmark: a path whose loop has that step but never takes it
	// prints the same, only slower.
	std::uint64_t whole_windows = 0;
};

// Runs the data through the stack, printing to `out`, until the end of the
// data or the first failure; everything printed before a failure is
// flushed to `out`'s sink.  The stack starts empty, or as given: on a path
// that takes whole windows, as a run on that same path left it, or filled
// by set_slot with text_of's texts (whole_window_step.h, texts_ended).  The
// run's loop is `path`'s, where the processor has it.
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

// Whether a part run that ended with these holes, its stack having
// started empty, did what a run from a real stack of `depth` numbers does,
// so that its output with each hole's line put in is that run's.  The
// part takes each number as the real run does, but where the stacks
// differ:
// - A zero that finds the part's stack empty pops, in the real run, the
//   topmost number from before the part not popped yet, and leaves a hole:
//   the real run has one for each only where holes <= depth.  (Where it
//   has not, it stops at a pop of an empty stack.)
// - A push finds the real stack deeper than the part's by depth less the
//   holes so far: the part's stack is empty at each hole, so the real
//   depth is at most depth + peak, the peak being the highest of the
//   part's depth less its holes so far (stack_holes), and the real run
//   takes every push only where that is within NUMBER_STACK_CAPACITY.
//   (Where it is not, it stops at a push on a full stack.)
// Where both hold, neither stack refuses a number that the other takes.
constexpr bool part_fits_stack(int depth, const stack_holes &holes)
{
	return static_cast<int>(holes.count) <= depth && depth + holes.peak <= NUMBER_STACK_CAPACITY;
}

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
