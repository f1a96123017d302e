// The paths by name, and the one a run takes unless told: all that a
// caller needs to choose a path, without the paths' code
// (byte_class_paths.h).
#ifndef NUMBER_STACK_PATH_CHOICE_H
#define NUMBER_STACK_PATH_CHOICE_H

#include "processor.h"

// A path is one instruction set's way through the byte work: how a
// window's bytes are classified and a byte counted, and the run's loop
// compiled for its instructions, which on some paths also takes a window
// as one step (TAKES_WHOLE_WINDOWS, window_paths.h).  avx2_no_pext is
// avx2 but for the zeros' order in a window, which it reads without
// pext; neon_no_window is neon taking no window as one step.  Every path
// gives the same classes, counts and output; which are built depends on
// the target, which run on the processor.
//
// A path's value is its name in the fuzzers' inputs: a new path takes the
// next value, and none changes.
enum class byte_class_path { portable, sse2, avx2, avx512, avx512_vbmi2, neon, avx2_no_pext, neon_no_window };

// One past the last path.
inline constexpr unsigned BYTE_CLASS_PATH_COUNT = static_cast<unsigned>(byte_class_path::neon_no_window) + 1;

// The path for a processor with these facts: the fastest of those that the
// target builds and the processor runs, leaving out, where pext runs in
// microcode, every path whose loop takes it, and where a core issues in
// order, every path slow there.
byte_class_path choose_byte_class_path(const processor &cpu);

// choose_byte_class_path for this processor, found once.
byte_class_path fastest_byte_class_path();

#endif
