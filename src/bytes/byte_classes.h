// The classes of a window's bytes at once, as bit masks: bit i stands for
// byte i.  Lets the reader find the numbers of a window without looking at
// its bytes one by one.  Written once, over each instruction set's vectors
// (src/instruction_sets/set.h says what they give).
#ifndef NUMBER_STACK_BYTE_CLASSES_H
#define NUMBER_STACK_BYTE_CLASSES_H

#include <initializer_list>

#include "bits.h"
#include "window.h"

struct byte_classes {
	window_mask digits;           // '0' to '9'
	window_mask zero_digits;      // '0'
	window_mask signs;            // '+' and '-'
	window_mask plus_signs;       // '+'
	window_mask blanks;           // tab, LF, VT, FF, CR and space
	window_mask carriage_returns; // CR

	bool operator==(const byte_classes &) const = default;
};

// Whether V's add_masks leaves each mask transposed, bit 8 k + i for byte
// 8 i + k, for the classifier to put right once a window.
template <typename V>
inline constexpr bool MASKS_TRANSPOSED = false;

// The classes of the window at p, by the vectors V.  Compiled for V's
// instructions where it is inlined into a function that is (its set's
// classify, or its loop), and only there.
template <typename V>
[[gnu::always_inline]] inline byte_classes classify_window_with(const unsigned char *p)
{
	byte_classes classes = {0, 0, 0, 0, 0, 0};
	for (unsigned i = 0; i < WINDOW_SIZE; i += V::WIDTH) {
		typename V::bytes x;
		V::load(x, p + i);
		typename V::matches digits, zero_digits, plus, minus, signs, tab_to_cr, spaces, blanks, carriage_returns;
		V::template in_range<'0', '9'>(digits, x);
		V::template equal<'+'>(plus, x);
		V::template equal<'-'>(minus, x);
		V::either(signs, plus, minus);
		V::template in_range<'\t', '\r'>(tab_to_cr, x);
		V::template equal<' '>(spaces, x);
		V::either(blanks, tab_to_cr, spaces);
		V::template equal<'0'>(zero_digits, x);
		V::template equal<'\r'>(carriage_returns, x);
		V::add_masks(digits, zero_digits, classes.digits, classes.zero_digits, i);
		V::add_masks(signs, plus, classes.signs, classes.plus_signs, i);
		V::add_masks(blanks, carriage_returns, classes.blanks, classes.carriage_returns, i);
	}
	if constexpr (MASKS_TRANSPOSED<V>) {
		for (window_mask *m : {&classes.digits, &classes.zero_digits, &classes.signs, &classes.plus_signs,
		                       &classes.blanks, &classes.carriage_returns})
			*m = transposed_eight_by_eight(*m);
	}
	return classes;
}

#endif
