// Runs the fuzz target on each file named, without libFuzzer, so that
// every build replays the committed corpus: each input on every path that
// the build has and the processor runs, whichever the input names.  Fails,
// too, where such a path's loop takes a window of numbers as one step and
// no input took one there: the replay would then miss its most intricate
// code.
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
		for (unsigned path = 0; path < corpus_paths(); ++path)
			if (corpus_path_runs_here(path))
				replay_on_path(path, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
	}
	int status = 0;
	std::printf("replayed %d inputs on each path:", argc - 1);
	for (unsigned path = 0; path < corpus_paths(); ++path) {
		if (!corpus_path_runs_here(path)) {
			std::printf(" %s (lacked here)", corpus_path_name(path));
			continue;
		}
		std::printf(" %s", corpus_path_name(path));
		if (!corpus_path_takes_windows(path))
			continue;
		unsigned long long windows = whole_windows_taken(path);
		std::printf(" (%llu windows taken as one step)", windows);
		if (windows == 0) {
			std::fprintf(stderr, "replay_corpus: no input took a window as one step on the %s path\n",
			             corpus_path_name(path));
			status = 1;
		}
	}
	std::printf("\n");
	return status;
}
