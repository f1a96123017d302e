// What a fuzz target gives the corpus replay besides libFuzzer's entry:
// the build's paths, by their place among them, and each input run on any.
#ifndef NUMBER_STACK_FUZZ_TARGET_H
#define NUMBER_STACK_FUZZ_TARGET_H

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size);

// The build's paths, 0 to corpus_paths() - 1: each one's name, whether this
// processor runs it, and whether its loop takes windows as one step.
unsigned corpus_paths();
const char *corpus_path_name(unsigned path);
bool corpus_path_runs_here(unsigned path);
bool corpus_path_takes_windows(unsigned path);

// The input run as LLVMFuzzerTestOneInput runs it, but on that path,
// whichever the input names.
void replay_on_path(unsigned path, const std::uint8_t *input, std::size_t size);

// The windows taken as one step on that path by every input run so far.
std::uint64_t whole_windows_taken(unsigned path);

#endif
