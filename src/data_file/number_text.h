// A number as the text it prints as, without its line end: "-2147483648"
// at most.  The reader takes it from the data where the data's digits are
// already that text; the stack holds it; a pop copies it out.
#ifndef NUMBER_STACK_NUMBER_TEXT_H
#define NUMBER_STACK_NUMBER_TEXT_H

#include <cstdint>

#include "digits.h"

// The bytes loaded little-endian into two words, so that the text moves as
// two words.  Bytes past the length are of no meaning.
struct number_text {
	std::uint64_t low;
	std::uint64_t high;
	unsigned length;
};

// The text of `length` bytes at p: at least sixteen bytes there must be
// readable, and `length` is at most eleven.
inline number_text text_at(const unsigned char *p, unsigned length)
{
	return {load_chunk(p), load_chunk(p + 8), length};
}

#endif
