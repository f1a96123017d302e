// Writes a deterministic data file for the benchmark.
//
//   generate_data WORKLOAD BYTES > 016.dat
//
// mixed: signed values of 1 to 10 digits, pushes and pops balanced so that
//        the stack wanders between empty and full without a failure;
//        blanks between numbers, CR LF every few numbers, now and then a
//        "+" or a leading zero.
// short: one- and two-digit numbers and zeros, half of them pops.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct random_bits {
	std::uint64_t state;
};

// splitmix64: fixed seed, same bytes on every machine.
std::uint64_t next(random_bits &r)
{
	std::uint64_t z = (r.state += 0x9e3779b97f4a7c15u);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
	return z ^ (z >> 31);
}

std::uint64_t below(random_bits &r, std::uint64_t n)
{
	return next(r) % n;
}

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

void mixed(random_bits &r, std::string &out, int &depth, int &on_line)
{
	bool pop = depth == 10 || (depth > 0 && below(r, 2));
	if (pop) {
		out += '0';
		--depth;
	} else {
		std::int64_t v = value_of_length(r, 1 + static_cast<unsigned>(below(r, 10)));
		unsigned odd = static_cast<unsigned>(below(r, 32));
		if (odd == 0 && v > 0)
			out += '+';
		if (odd == 1) {
			out += v < 0 ? "-0" : "0";
			v = v < 0 ? -v : v;
		}
		out += std::to_string(v);
		++depth;
	}
	if (++on_line >= 3 + static_cast<int>(below(r, 6))) {
		out += "\r\n";
		on_line = 0;
	} else {
		out += below(r, 8) ? " " : "  ";
	}
}

void short_numbers(random_bits &r, std::string &out, int &depth, int &on_line)
{
	bool pop = depth == 10 || (depth > 0 && below(r, 2));
	if (pop) {
		out += '0';
		--depth;
	} else {
		out += std::to_string(1 + below(r, 99));
		++depth;
	}
	if (++on_line == 16) {
		out += "\r\n";
		on_line = 0;
	} else {
		out += ' ';
	}
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 3 || (std::strcmp(argv[1], "mixed") != 0 && std::strcmp(argv[1], "short") != 0)) {
		std::fprintf(stderr, "usage: generate_data mixed|short BYTES\n");
		return 2;
	}
	bool is_mixed = std::strcmp(argv[1], "mixed") == 0;
	std::uint64_t size = std::strtoull(argv[2], nullptr, 10);
	random_bits r{is_mixed ? 16u : 61u};
	std::string chunk;
	std::uint64_t written = 0;
	int depth = 0, on_line = 0;
	while (written < size) {
		chunk.clear();
		while (chunk.size() < (1u << 20) && written + chunk.size() < size) {
			if (is_mixed)
				mixed(r, chunk, depth, on_line);
			else
				short_numbers(r, chunk, depth, on_line);
		}
		if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) {
			std::perror("generate_data");
			return 1;
		}
		written += chunk.size();
	}
	return std::fflush(stdout) == 0 ? 0 : 1;
}
