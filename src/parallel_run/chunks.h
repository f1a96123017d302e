// A chunk of a big source: where it really starts and ends, and its run
// against a stack whose numbers are unknown, as a worker does it.
//
// The data is cut into chunks just after a white-space byte other than CR
// (a CR may join digits, a sign stays with its digits), so that every
// number lies wholly in one chunk.  Chunk k starts nominally at
// k * chunk_size; its cut is the first such byte at or after that.
#ifndef NUMBER_STACK_CHUNKS_H
#define NUMBER_STACK_CHUNKS_H

#include <cstddef>
#include <cstdint>

#include "../run/run.h"
#include "../platform/memory.h"

// A cut that could not be found: no white space within CUT_SEARCH bytes,
// or a read failed on the way.
inline constexpr std::uint64_t NO_CUT = UINT64_MAX;

// Some of the source's bytes, from offset `first` on, with room for the
// padding that a data_file view writes after them.
struct source_bytes {
	heap_buffer<unsigned char> buffer;
	std::uint64_t first = 0;
	std::size_t size = 0; // bytes read
	bool at_end = false;  // the source has no byte after them
	bool failed = false;  // a read failed
};

// Reads until the bytes reach offset `until`, the source's end, a failed
// read, or the buffer's end: a file that grew since its size was taken
// may not fit, and then finds no cut.
void read_until(const data_file &f, source_bytes &b, std::uint64_t until);

// Where the chunk that starts nominally at `from` really starts: at the
// first cut (above) at or after `from`,
// read into `b` as far as needed.  The source's end when it ends before
// one; NO_CUT when there is none within CUT_SEARCH bytes or a read failed.
std::uint64_t find_cut(const data_file &f, source_bytes &b, std::uint64_t from);

// What a worker made of a chunk: the bytes from `begin` to `end`.
struct chunk_result {
	std::uint64_t begin = 0;
	std::uint64_t end = 0;
	bool settled = false; // run through with no failure, and cut as it should be
	bool last = false;    // the data ends in it
	heap_buffer<char> printed; // its first `printed_size` bytes
	std::size_t printed_size = 0;
	number_stack stack;
	stack_holes holes;
	std::uint64_t whole_windows = 0; // as the run's outcome says
};

// Reads chunk k of chunks of `chunk_size` bytes into `b` and runs it on
// `path` against a stack of unknown numbers, into `r`.  `b` and
// `r.printed` are as big as the plan's slot_input and its output; `out`
// is the worker's, whose buffer is lent to the run.
void run_chunk(const data_file &f, std::size_t chunk_size, byte_class_path path, std::uint64_t k,
               source_bytes &b, chunk_result &r, output &out);

#endif
