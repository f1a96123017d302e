// Line and column bookkeeping, done a block at a time so that the scanner
// itself never counts lines.
#ifndef NUMBER_STACK_POSITION_H
#define NUMBER_STACK_POSITION_H

#include "data_file.h"

// The position of `end`, given the position of `begin` and the bytes
// between them.
text_position advance(text_position at, const unsigned char *begin,
                      const unsigned char *end);

// The position that follows bytes whose own positions, counted from 1:1
// at their start, end at `span`, when they start at `at`.
inline text_position after(text_position at, text_position span)
{
	if (span.line > 1)
		return {at.line + span.line - 1, span.column};
	return {at.line, at.column + span.column - 1};
}

#endif
