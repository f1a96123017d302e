// The run over a big data file, spread over threads.  Its every observable
// effect is the one-thread run's: the same output bytes in the same order,
// the same message and exit status.
//
// The data is cut into chunks just after a white-space byte other than CR
// (a CR may join digits, a sign stays with its digits), so that every
// number lies wholly in one chunk.  Worker threads read and run chunks in
// any order, each against a stack whose numbers it does not know: a zero
// that finds the chunk's own numbers used up leaves a hole in the chunk's
// output.  One ordered pass, on the calling thread, takes the chunks in
// file order, checks each against the real stack, fills its holes and
// writes its output.  Wherever a chunk holds anything the workers cannot
// settle (a failure, a number too long to cut around, a read that failed),
// the ordered pass hands over to the one-thread run from that chunk's
// first byte, which reports exactly.
#ifndef NUMBER_STACK_PARALLEL_RUN_H
#define NUMBER_STACK_PARALLEL_RUN_H

#include <cstddef>
#include <cstdint>

#include "../number_stack/number_stack.h"

// For the benchmark: how the time of a run was spent.
struct parallel_timing {
	double ordered_seconds = 0; // in the ordered pass, waits for chunks excluded
	double total_seconds = 0;
};

// Settings for the tests and the benchmark; the program uses the
// defaults.
struct parallel_settings {
	unsigned threads = 0;           // worker threads; 0: the one-thread run
	std::size_t chunk_size = 0;     // bytes, at least 1
	std::uint64_t smallest_file = 0; // smaller data runs on one thread
	byte_class_path path = fastest_byte_class_path();
	parallel_timing *timing = nullptr;
};

// A worker for every processor this process may use, where there are
// two or more, and chunks of 512 KiB for files of 4 MiB or more.
parallel_settings default_parallel_settings();

// Runs the data through the stack as replay() does, on worker threads
// where the settings and the data allow: data in memory, or a regular file
// that has not been read yet.  Pipes, devices and small files run on the
// calling thread alone.
run_outcome replay_parallel(data_file &file, output &out, const parallel_settings &settings);

#endif
