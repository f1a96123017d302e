// Runs the fuzz target once on each file named, without libFuzzer, so that
// every build replays the committed corpus.  Fails, too, where the
// processor has a path that takes a window of numbers as one step and no
// input took one: the replay would then miss the most intricate code.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_target.h"

int main(int argc, char **argv)
{
	for (int i = 1; i < argc; ++i) {
		std::ifstream in(argv[i], std::ios::binary);
		if (!in) {
			std::fprintf(stderr, "replay_corpus: cannot open %s\n", argv[i]);
			return 2;
		}
		std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
	}
	unsigned long long windows = whole_windows_taken();
	std::printf("replayed %d inputs; %llu windows taken as one step\n", argc - 1, windows);
	if (windows == 0 && has_whole_window_path()) {
		std::fprintf(stderr, "replay_corpus: no input took a window as one step, on a processor whose path can\n");
		return 1;
	}
	return 0;
}
