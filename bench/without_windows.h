// Force-included into a copy of the core (bench/CMakeLists.txt): the
// build as if no path took a window as one step, so that the step a
// number can be timed beside the window on the same processor.
#ifndef NUMBER_STACK_BENCH_WITHOUT_WINDOWS_H
#define NUMBER_STACK_BENCH_WITHOUT_WINDOWS_H

#include "bytes/instruction_sets.h"

#undef NUMBER_STACK_HAVE_AVX2_WINDOW
#undef NUMBER_STACK_HAVE_AVX512_VBMI2

#endif
