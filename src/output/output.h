// Standard output, buffered: each popped number's line (number_text.h) is
// gathered in a buffer and written out in big pieces.
#ifndef NUMBER_STACK_OUTPUT_H
#define NUMBER_STACK_OUTPUT_H

#include <cstddef>
#include <cstdint>

#include "number_text.h"
#include "../platform/memory.h"
#include "../platform/io_piece.h"

inline constexpr std::size_t OUTPUT_BUFFER_SIZE = 128 * 1024;

// The fd of an output whose bytes stay in its buffer for the caller, as a
// chunk's run on a worker keeps them: a print that would need more room
// than the buffer has fails (ENOSPC).
inline constexpr int OUTPUT_KEPT = -1;

// The least buffer a run may be given: it keeps room for a window's lines.
inline constexpr std::size_t MIN_OUTPUT_BUFFER = 1024;

struct output {
	int fd = 1; // or OUTPUT_KEPT
	// Made by ready_output, and by the first print if not before, of
	// OUTPUT_BUFFER_SIZE; one given by the caller holds at least
	// MIN_OUTPUT_BUFFER.
	heap_buffer<char> buffer;
	std::size_t used = 0;
	std::uint64_t written = 0; // bytes handed to the sink
	int error_code = 0; // errno of the first failed write; nothing is written after it
};

// Gives the output its buffer of OUTPUT_BUFFER_SIZE, if it has none.
// Returns false when the system refuses the memory.
bool ready_output(output &out);

// Writes out everything buffered.  Returns false once a write has failed.
bool flush_output(output &out);

// Empties the buffer so that it takes more lines, as flush_output does;
// a buffer kept for its caller cannot be emptied.
bool make_room(output &out);

// Appends `size` bytes, written straight from `bytes` when they are
// many, or more than the buffer holds.  Returns false once a write has
// failed.
bool write_output(output &out, const char *bytes, std::size_t size);

// Appends the pieces, in order, after what the buffer holds: to a sink,
// in as few writes as it takes them, `count` (at most GATHER_MAX) at a
// time, so that many pieces cost the sink no more than one big one; to a
// buffer kept for its caller, copied in.  The pieces may be changed.
// Returns false once a write has failed.
bool write_pieces(output &out, io_piece *pieces, int count);

// Appends the line for a popped number's text.  Returns false once a
// write has failed.  For callers that print now and then; the run's loop
// keeps its own cursor into the buffer.
inline bool print_number(output &out, number_text text)
{
	if (out.buffer.size() - out.used < MAX_PRINTED_LENGTH && !make_room(out))
		return false;
	out.used += write_line(out.buffer.data() + out.used, text.bytes, text.length);
	return true;
}

#endif
