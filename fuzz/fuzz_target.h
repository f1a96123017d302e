// What a fuzz target gives the corpus replay besides libFuzzer's entry.
#ifndef NUMBER_STACK_FUZZ_TARGET_H
#define NUMBER_STACK_FUZZ_TARGET_H

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size);

// The windows taken as one step by every input run so far.
std::uint64_t whole_windows_taken();

// Whether this processor runs a path whose loop takes such windows: a
// corpus replayed here must reach them.
bool has_whole_window_path();

#endif
