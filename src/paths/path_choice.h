// The paths by name, and the one a run takes unless told: all that a
// caller needs to choose a path, without the paths' code (paths.h).
#ifndef NUMBER_STACK_PATH_CHOICE_H
#define NUMBER_STACK_PATH_CHOICE_H

#include "../bytes/processor.h"

// A path is one instruction set's way through the byte work: how a
// window's bytes are classified and a byte counted, and the run's loop
// compiled for its instructions, which on some takes a window of numbers
// as one step.  Every path gives the same classes, counts and output;
// which are built depends on the target, which run on the processor
// (paths.h, the table of them).
enum class byte_class_path { portable, sse2, avx2, avx512_vbmi2, neon };

// One past the last path.
inline constexpr unsigned BYTE_CLASS_PATH_COUNT = static_cast<unsigned>(byte_class_path::neon) + 1;

// The path for a processor with these facts: the fastest of those that the
// target builds and the processor runs, leaving out, where pext runs in
// microcode, every path whose loop takes it.
byte_class_path choose_byte_class_path(const processor &cpu);

// choose_byte_class_path for this processor, found once.
byte_class_path fastest_byte_class_path();

#endif
