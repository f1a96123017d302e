// The paths by name, and the one a run takes unless told: all that a
// caller needs to choose a path, without the paths' code
// (byte_class_paths.h).
#ifndef NUMBER_STACK_PATH_CHOICE_H
#define NUMBER_STACK_PATH_CHOICE_H

// A path is one instruction set's way through the byte work: how a
// window's bytes are classified and a byte counted, and the run's loop
// compiled for its instructions, which on 64-byte windows (avx2, avx512,
// avx512_vbmi2) also takes a window as one step.  Every path gives the same classes, counts and output;
// which are built depends on the target, which run on the processor.
enum class byte_class_path { portable, sse2, avx2, avx512, avx512_vbmi2, neon };

// One past the last path.
inline constexpr unsigned BYTE_CLASS_PATH_COUNT = static_cast<unsigned>(byte_class_path::neon) + 1;

// The last path of the enumeration that the target builds and the
// processor runs, found once: the paths are listed so that a later one
// that a processor runs is faster there.
byte_class_path fastest_byte_class_path();

#endif
