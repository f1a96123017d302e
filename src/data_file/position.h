// Line and column bookkeeping, done a block at a time so that the scanner
// itself never counts lines.
#ifndef NUMBER_STACK_POSITION_H
#define NUMBER_STACK_POSITION_H

#include <cstddef>

#include "byte_class_paths.h"
#include "data_file.h"

// The position of `end`, given the position of `begin` and the bytes
// between them.
text_position advance(text_position at, const unsigned char *begin,
                      const unsigned char *end);

// How many bytes from `begin` to `end` equal `byte`, counted with the
// vectors of `path` where the processor has them.
std::size_t count_byte(byte_class_path path, const unsigned char *begin, const unsigned char *end,
                       unsigned char byte);

#endif
