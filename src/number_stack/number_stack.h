// The stack: every nonzero number read is pushed, every zero pops the
// most recent one and prints it.
#ifndef NUMBER_STACK_NUMBER_STACK_H
#define NUMBER_STACK_NUMBER_STACK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../bytes/window.h"
#include "../output/number_text.h"

inline constexpr int NUMBER_STACK_CAPACITY = 10;

// The bytes of the slots (below).
inline constexpr unsigned NUMBER_STACK_SLOTS_SIZE = (NUMBER_STACK_CAPACITY + 2) * NUMBER_TEXT_SIZE;

// Each number is held as the text it prints as: a push formats it once, or
// takes the data's own digits where they are already that text, and a pop
// copies bytes.  On a path that takes whole windows (whole_window_step.h), a
// text in its slot is followed by a byte below '!', the blank after it in
// the data or its line's CR, from which such a window finds its length.
struct number_stack {
	// The number at depth d, 1 the bottom, is in slot d, the sixteen bytes
	// at 16 d.
	// Slots 0 and 11 are spare, so that push_or_pop may read below the
	// bottom and write above the top; slot 0 is never written, an empty
	// text that a whole window's step prints past its last pop.  After the
	// slots, the copy of the window whose texts that step
	// (whole_window_step.h) pops from, so that one offset from here finds
	// any text.
	alignas(NUMBER_TEXT_SIZE) unsigned char slots[NUMBER_STACK_SLOTS_SIZE + WINDOW_COPY_SIZE] = {};
	// The length of slot i's text, at 16 i too, so that one offset finds a
	// slot and its length.  Apart from the texts: a pop loads a text that
	// was often stored just before, which the processor forwards from one
	// store, not from the text's and a length's.  As many as the slots'
	// bytes: a whole window's step writes lengths above the top too.
	unsigned char lengths[sizeof slots] = {};
	int top = 0; // count of numbers held
};

inline number_text slot_text(const number_stack &stack, int slot)
{
	std::size_t at = static_cast<std::size_t>(slot) * NUMBER_TEXT_SIZE;
	return text_at(stack.slots + at, stack.lengths[at]);
}

inline void set_slot(number_stack &stack, int slot, const number_text &text)
{
	std::size_t at = static_cast<std::size_t>(slot) * NUMBER_TEXT_SIZE;
	copy_sixteen_aligned(stack.slots + at, text.bytes);
	stack.lengths[at] = static_cast<unsigned char>(text.length);
}

// The top as push_or_pop keeps it: the offset of the top slot in bytes,
// so that it addresses the slot without a multiply.
constexpr std::ptrdiff_t top_offset(int top)
{
	return static_cast<std::ptrdiff_t>(top) * NUMBER_TEXT_SIZE;
}

inline int top_of(std::ptrdiff_t top_at)
{
	return static_cast<int>(top_at / static_cast<std::ptrdiff_t>(NUMBER_TEXT_SIZE));
}

// Whether a stack may have its top at the offset `top_at`: push_or_pop
// leaves one it may not have, of -1 or 11 numbers, where the stack refuses
// the number.
inline bool stack_holds(std::ptrdiff_t top_at)
{
	return static_cast<std::size_t>(top_at) <= static_cast<std::size_t>(top_offset(NUMBER_STACK_CAPACITY));
}

// A pop for a zero, printing the popped number's line at `to`; a push of
// the text at `text` (sixteen readable bytes and WORD_OVERREACH more,
// `length` of them the number's) for any other number.  Both without a branch: runs mix zeros
// and nonzeros in no order that a branch predictor could learn.  Both
// read the top and write the slot above it, which a pop leaves unused,
// and both write a line at `to`, which only a pop keeps.  `pop` is all
// ones for a zero, 0 for any other number, so that it masks what only a
// pop does.  Returns where the next line goes.
//
// `top_at` is the top's offset (top_offset), which a run keeps in a
// register.  The bounds are checked after the fact: where the offset
// comes out of stack_holds, the stack has refused the number, and the
// caller takes back the offset and the line; the slots written, 1 or 11,
// stood above the top.
//
// Where words are aligned (words.h), a push or a pop, with a branch: the
// two copies of sixteen bytes at any address that doing both takes are
// about forty instructions there (192 a number against 155, counted on
// riscv64), and a mispredicted branch, about every other number, costs a
// RISC-V core of a short pipeline a few cycles (estimated).
//
// The texts move `in_vector` (sixteen_bytes, words.h) where the caller's
// set asks for it.
template <bool in_vector = false>
inline char *push_or_pop(number_stack &stack, std::ptrdiff_t &top_at, const unsigned char *text,
                         unsigned length, std::ptrdiff_t pop, char *to)
{
	unsigned char *slots = stack.slots;
#ifdef NUMBER_STACK_ALIGNED_WORDS
	if (pop != 0) {
		to += write_line(to, slots + top_at, stack.lengths[top_at]);
		top_at -= top_offset(1);
	} else {
		top_at += top_offset(1);
		copy_sixteen_to_aligned(slots + top_at, text);
		stack.lengths[top_at] = static_cast<unsigned char>(length);
	}
	return to;
#else
	sixteen_bytes<in_vector> pushed;
	std::memcpy(&pushed, text, sizeof pushed);
	const std::ptrdiff_t above = top_at + top_offset(1);
	std::size_t line = write_line<in_vector>(to, slots + top_at, stack.lengths[top_at]);
	std::memcpy(__builtin_assume_aligned(slots + above, 8), &pushed, sizeof pushed);
	stack.lengths[above] = static_cast<unsigned char>(length);
	top_at += top_offset(1) - (top_offset(2) & pop);
	return to + (line & static_cast<std::size_t>(pop));
#endif
}

#endif
