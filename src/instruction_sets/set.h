// What an instruction set's home gives the paths (src/paths/paths.h):
// one struct for the set, and one for its window code where its loop
// takes a window of numbers as one step.  Each home is one file of this
// room, which holds all of that set's own instructions; the algorithms
// they serve are written once, over what the homes give, in the rooms
// above.
//
// A set has:
//   name                    as the benchmark and the tests say it;
//   built                   whether the target builds it (a home the
//                           target does not build has its name and this
//                           alone: unbuilt_set);
//   runs_on(cpu)            whether a processor with these facts runs it;
//   vectors                 its vectors (below);
//   classify(p)             the classes of the window at p;
//   count(begin, end, b)    how many bytes of the range equal b;
//   bytes_before(begin, end, b)
//                           how many come before the first that does, the
//                           range's size where none does;
//   enter<path, Job>(args...)
//                           Job::on<path>(args...), compiled for the set's
//                           instructions, with everything it calls that
//                           can be inlined, so that its classifier is.
//
// Its vectors, as thin as the classifier needs them: the bytes loaded,
// compares of every byte with one byte or a range, the or of two
// compares, and the masks they make, two classes at a time:
//   WIDTH                         bytes a step;
//   bytes, matches                the loaded bytes and a compare's result;
//   load(x, p)                    x = the WIDTH bytes at p;
//   equal<c>(m, x)                m = the bytes of x that are c;
//   in_range<low, high>(m, x)     m = those from low to high, both below
//                                 0x80;
//   either(m, a, b)               m = those in a or b;
//   add_masks(a, b, first, second, i)
//                                 a's mask into first and b's into second,
//                                 from bit i: bit i + k for byte k.
// The classifier is written once over them (byte_classes.h).  Vectors go
// by reference, never by value: the classifier is compiled for no
// instruction set of its own, and a vector passed by value there would
// change the calling convention (a compiler may refuse it).
//
// Its window code, for the reader of a window of numbers (number_window.h):
//   takes_pext                    whether it executes pext, which a
//                                 processor that microcodes it is not
//                                 given (pext_is_slow);
//   ones(p)                       the mask of the bytes at p that are '1';
//   copy_marked(copy, p, marked)  the window at p to copy, with '-' at the
//                                 bytes marked;
//   offsets(numbers, at)          the place of the k-th set bit of
//                                 `numbers` at at[k], and offsets of no
//                                 meaning, each below 64, up to at[31];
//   zeros_among_numbers(zeros, numbers)
//                                 the bits of `zeros` (a part of `numbers`)
//                                 under those of `numbers`, gathered to
//                                 the low end: bit k set where the k-th
//                                 number is a zero;
// and for the step (whole_window_step.h), whose stack is a vector of
// sixteen one-byte offsets into the stack's bytes, the top level's last:
//   levels                        that vector's type;
//   load_levels(at), store_levels(at, levels)
//                                 the vector from and to sixteen bytes;
//   move_eight(levels, eight, copy_at, moved, kept, popped)
//                                 the vector after eight numbers whose
//                                 offsets in the window, less copy_at, are
//                                 at `eight`: `moved` shuffles the top
//                                 eight levels and the eight numbers to
//                                 the pops' offsets, written at `popped`,
//                                 and the pushes left; `kept` the levels
//                                 that stay (eight_numbers.h);
//   pops_of(pattern)              how many of `pattern`'s eight bits are
//                                 set;
//   copy_text(to, from)           the sixteen bytes of the text at `from`
//                                 copied to `to`, and its length, found
//                                 from the byte below '!' that ends it;
//   write_lines(to, texts, popped, count)
//                                 the lines of the `count` texts whose
//                                 offsets from `texts` are at `popped`, at
//                                 `to`; past the count, offsets of an
//                                 empty text to the 32nd at least.
//                                 Returns where the next line goes; past
//                                 it, up to LINES_PAST bytes of no meaning.
// Every function of a set and its window is compiled for the set's
// instructions, and inlined into its loop.
#ifndef NUMBER_STACK_SET_H
#define NUMBER_STACK_SET_H

#include "../bytes/byte_classes.h"
#include "../bytes/processor.h"

// A set the target does not build: it runs on no processor.
struct unbuilt_set {
	static constexpr bool built = false;
	static bool runs_on(const processor &) { return false; }
};

// The window code of a path that takes no window as one step.
struct no_window {
	static constexpr bool built = false;
	static constexpr bool takes_pext = false;
};

#endif
