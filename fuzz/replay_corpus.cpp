// Runs the fuzz target once on each file named, without libFuzzer, so that
// every build replays the committed corpus.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size);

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
	std::printf("replayed %d inputs\n", argc - 1);
	return 0;
}
