// A number as the text it prints as, without its line end: "-2147483648"
// at most.  The reader takes it from the data where the data's digits are
// already that text; the stack holds it; a pop copies it out.
#ifndef NUMBER_STACK_NUMBER_TEXT_H
#define NUMBER_STACK_NUMBER_TEXT_H

#include <cstring>

// Sixteen bytes, so that a text moves as one vector where the processor
// has them.  Bytes past the length are of no meaning.
inline constexpr unsigned NUMBER_TEXT_SIZE = 16;

struct number_text {
	unsigned char bytes[NUMBER_TEXT_SIZE];
	unsigned length;
};

// The text of `length` bytes at p: at least sixteen bytes there must be
// readable, and `length` is at most eleven.
inline number_text text_at(const unsigned char *p, unsigned length)
{
	number_text text;
	std::memcpy(text.bytes, p, NUMBER_TEXT_SIZE);
	text.length = length;
	return text;
}

#endif
