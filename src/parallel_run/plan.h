// How a run over a big source is spread over threads: how many workers,
// on chunks of what size, within what memory.  Arithmetic alone: nothing
// here starts a thread or takes memory.
#ifndef NUMBER_STACK_PLAN_H
#define NUMBER_STACK_PLAN_H

#include <cstddef>
#include <cstdint>

#include "../bytes/path_choice.h"

struct parallel_report;

// Settings for the tests and the benchmark; the program uses the
// defaults.
struct parallel_settings {
	unsigned threads = 0;           // worker threads at most; 0: the one-thread run
	std::size_t chunk_size = 0;     // bytes, at least 1; the largest, with a budget
	// The bytes that the chunks' buffers may take; 0: no limit.  Within
	// it, chunks shrink down to a quarter of chunk_size, then fewer
	// workers run.
	std::size_t memory_budget = 0;
	std::uint64_t smallest_file = 0; // smaller data runs on one thread
	byte_class_path path = fastest_byte_class_path();
	parallel_report *report = nullptr;
};

// For files of 4 MiB or more, a worker for every processor this process
// may use, where there are two or more, in chunks of 512 KiB, within a
// budget of 8 MiB: chunks of no less than 128 KiB, so at most 10 workers.
parallel_settings default_parallel_settings();

// How far past a chunk's nominal start its cut is looked for.  A number
// longer than this cannot be cut around: the one-thread run takes over.
inline constexpr std::size_t CUT_SEARCH = 64 * 1024;
// A chunk's output over its size.  A line is no longer than the bytes of
// its number and its zero, each followed by a blank, but at the data's
// end, where the zero may have none (a byte more); a hole's line is not
// the chunk's.  The rest is the room that the run keeps free for a
// window's lines (parallel_run.cpp holds it to that).
inline constexpr std::size_t CHUNK_OUTPUT_SLACK = 4096;

// A slot for every worker's chunk and one more for the chunk it did
// before, which may wait for the ordered pass; three at least, so that one
// worker need not wait for it either.
std::size_t slots_for(unsigned workers);

// The bytes a slot reads for chunks of `chunk` bytes: from a chunk's
// nominal start, the chunk and the search for its end's cut, or the whole
// source and a byte more, to find its end, if that is less.
std::size_t slot_input(std::size_t chunk, std::uint64_t size);

// All that a slot holds: those bytes, their padding and the chunk's
// output.
std::size_t slot_bytes(std::size_t chunk, std::uint64_t size);

struct run_plan {
	unsigned workers = 0; // 0: the one-thread run
	std::size_t chunk_size = 0;
};

// How many workers run, and on chunks of what size, for a source of
// `size` bytes.  Within a budget, chunks shrink first, down to a quarter
// of the settings' size, where the cost of a chunk (its reads, its cuts,
// the hand-offs between threads) starts to show; then fewer workers run.
// Never more workers than the source has chunks: the others would wait.
// The settings' chunk_size must be at least 1.
run_plan plan_run(const parallel_settings &settings, std::uint64_t size);

#endif
