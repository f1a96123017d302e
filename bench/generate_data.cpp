// Writes a deterministic data file for the benchmark.
//
//   generate_data WORKLOAD BYTES > 016.dat
//
// mixed: signed values of 1 to 10 digits, pushes and pops balanced so that
//        the stack wanders between empty and full without a failure;
//        blanks between numbers, CR LF every few numbers, now and then a
//        "+" or a leading zero.
// short: one- and two-digit numbers and zeros, half of them pops, one
//        blank between them and CR LF after every sixteen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "random_bits.h"

namespace {

// A nonzero value of exactly `digits` digits that fits 32 signed bits.
std::int64_t value_of_length(random_bits &r, unsigned digits)
{
	std::int64_t low = 1;
	for (unsigned i = 1; i < digits; ++i)
		low *= 10;
	std::int64_t high = digits == 10 ? 2147483647 : low * 10 - 1;
	std::int64_t v = low + static_cast<std::int64_t>(below(r, static_cast<std::uint64_t>(high - low + 1)));
	return below(r, 2) ? -v : v;
}

void append_mixed_number(random_bits &r, std::string &out)
{
	std::int64_t v = value_of_length(r, 1 + static_cast<unsigned>(below(r, 10)));
	unsigned odd = static_cast<unsigned>(below(r, 32));
	if (odd == 0 && v > 0)
		out += '+';
	if (odd == 1) {
		out += v < 0 ? "-0" : "0";
		v = v < 0 ? -v : v;
	}
	out += std::to_string(v);
}

struct generator {
	bool mixed;
	random_bits r;
	int depth;   // numbers on the stack
	int on_line; // numbers on the current line
};

// One number and the white space after it.
void append_item(generator &g, std::string &out)
{
	if (g.depth == 10 || (g.depth > 0 && below(g.r, 2))) {
		out += '0';
		--g.depth;
	} else {
		if (g.mixed)
			append_mixed_number(g.r, out);
		else
			out += std::to_string(1 + below(g.r, 99));
		++g.depth;
	}
	int line_length = g.mixed ? 3 + static_cast<int>(below(g.r, 6)) : 16;
	if (++g.on_line >= line_length) {
		out += "\r\n";
		g.on_line = 0;
	} else {
		out += g.mixed && below(g.r, 8) == 0 ? "  " : " ";
	}
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 3 || (std::strcmp(argv[1], "mixed") != 0 && std::strcmp(argv[1], "short") != 0)) {
		std::fprintf(stderr, "usage: generate_data mixed|short BYTES\n");
		return 2;
	}
	bool mixed = std::strcmp(argv[1], "mixed") == 0;
	std::uint64_t size = std::strtoull(argv[2], nullptr, 10);
	generator g = {mixed, {mixed ? 16u : 61u}, 0, 0};
	std::string chunk;
	std::uint64_t written = 0;
	while (written < size) {
		chunk.clear();
		while (chunk.size() < (1u << 20) && written + chunk.size() < size)
			append_item(g, chunk);
		if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) {
			std::perror("generate_data");
			return 1;
		}
		written += chunk.size();
	}
	return std::fflush(stdout) == 0 ? 0 : 1;
}
