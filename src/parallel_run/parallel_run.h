// The run over a big data file, spread over threads.  Its every observable
// effect is the one-thread run's: the same output bytes in the same order,
// the same message and exit status.
//
// The data is cut into chunks (chunks.h), as many in flight as the plan's
// memory allows (plan.h).  Worker threads read and run chunks in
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

#include "plan.h"
#include "../run/run.h"

// What a run did, for the tests and the benchmark.  Counted once a chunk,
// never once a number.
struct parallel_report {
	unsigned workers = 0;             // threads that ran chunks; 0: the one-thread run alone
	std::size_t chunk_size = 0;       // bytes, as the memory allowed
	std::size_t chunk_memory = 0;     // bytes of the chunks' buffers
	std::uint64_t chunks_settled = 0; // chunks whose output the workers settled
	bool handed_over = false;         // the one-thread run took over ...
	std::uint64_t hand_over_chunk = 0; // ... from this chunk's first byte
	// Windows taken as one step (run_outcome), in the runs whose output
	// stands: the settled chunks' and the one-thread run's.
	std::uint64_t whole_windows = 0;
	double ordered_seconds = 0; // in the ordered pass, waits for chunks excluded
	double total_seconds = 0;
};

// Worker threads kept for many runs, as a fuzzer makes them: starting
// threads would cost such a run far more than its work.
struct worker_crew;

// Starts up to `threads` workers, as many as the system allows.  Null
// when it allows none.
worker_crew *start_crew(unsigned threads);

// Ends the workers of a crew that no run is using, and frees it.
void stop_crew(worker_crew *crew);

// Runs the data through the stack as replay() does, on worker threads
// where the settings and the data allow: data in memory, or a regular file
// that has not been read yet.  Pipes, devices and small files run on the
// calling thread alone.  The workers are the crew's, if one is given, or
// as many as the settings, the budget and the data's chunks allow,
// started for this run, or as many of them as the system allows; with
// none, or without the memory for the chunks, the run is the one-thread
// run.
run_outcome replay_parallel(data_file &file, output &out, const parallel_settings &settings,
                            worker_crew *crew = nullptr);

#endif
