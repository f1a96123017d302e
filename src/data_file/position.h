// Line and column bookkeeping, done a block at a time so that the scanner
// itself never counts lines.
#ifndef NUMBER_STACK_POSITION_H
#define NUMBER_STACK_POSITION_H

#include <cstddef>
#include <cstdint>

#include "../paths/paths.h"

// Where a byte stands: LINE is 1 plus the LF bytes before it, COLUMN 1 plus
// the bytes before it on its line, not counting CRs or a skipped UTF-8 byte
// order mark.
struct text_position {
	std::uint64_t line;
	std::uint64_t column;
};

// The position of `end`, given the position of `begin` and the bytes
// between them.
text_position advance(text_position at, const unsigned char *begin,
                      const unsigned char *end);

// How many bytes from `begin` to `end` equal `byte`, counted with the
// vectors of `path` where the processor has them.
std::size_t count_byte(byte_class_path path, const unsigned char *begin, const unsigned char *end,
                       unsigned char byte);

#endif
