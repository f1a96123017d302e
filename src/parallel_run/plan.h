// How a run over a big source is spread over threads: how many workers,
// on chunks of what size, within what memory.  Arithmetic alone: nothing
// here starts a thread or takes memory.
#ifndef NUMBER_STACK_PLAN_H
#define NUMBER_STACK_PLAN_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "../paths/path_choice.h"
#include "../data_file/data_file.h"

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

// The most workers a run starts whose output goes anywhere but the null
// device: to a file or a pipe, one thread's writes bound it, and the
// workers past what keeps them fed only slow it down (measured on a file,
// six and eight workers were 0.86 and 0.88 of fifteen's time).
inline constexpr unsigned WRITTEN_OUTPUT_WORKERS = 8;

// For files of 4 MiB or more, a worker for every processor this process
// may use, where there are two or more, WRITTEN_OUTPUT_WORKERS at most
// unless standard output is the null device, in chunks of 512 KiB, within
// a budget of MEMORY_A_WORKER a worker.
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
constexpr std::size_t slots_for(unsigned workers)
{
	return std::max<std::size_t>(2 * std::size_t{workers}, 3);
}

// The bytes a slot reads for chunks of `chunk` bytes: from a chunk's
// nominal start, the chunk and the search for its end's cut, or the whole
// source and a byte more, to find its end, if that is less.
constexpr std::size_t slot_input(std::size_t chunk, std::uint64_t size)
{
	return static_cast<std::size_t>(std::min<std::uint64_t>(chunk + CUT_SEARCH, size + 1));
}

// All that a slot holds: those bytes, their padding and the chunk's
// output.
constexpr std::size_t slot_bytes(std::size_t chunk, std::uint64_t size)
{
	return 2 * slot_input(chunk, size) + DATA_FILE_PADDING + CHUNK_OUTPUT_SLACK;
}

// The program's chunks and the memory that its budget grows by for each
// worker: two slots of them, 2.26 MiB.
inline constexpr std::size_t DEFAULT_CHUNK_SIZE = 512 * 1024;
inline constexpr std::size_t MEMORY_A_WORKER = 2 * slot_bytes(DEFAULT_CHUNK_SIZE, DEFAULT_CHUNK_SIZE + CUT_SEARCH);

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
