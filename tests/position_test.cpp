// Line counting, on which every reported position rests: each vector path
// counts as a byte-by-byte loop does, at every length and alignment, and
// in runs long enough to fill its byte counters many times over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data_file/position.h"
#include "random_bits.h"
#include "tested_paths.h"

namespace {

struct count_case {
	const char *name;
	std::string bytes;
};

std::string random_lines(std::uint64_t seed, std::size_t size)
{
	random_bits r{seed};
	const char BYTES[] = "\n\r 7-";
	std::string s(size, ' ');
	for (char &c : s)
		c = BYTES[below(r, 5)];
	return s;
}

const count_case COUNT_CASES[] = {
    {"empty", ""},
    {"one LF", "\n"},
    {"shorter than a vector", "1\n2\r\n3\n"},
    // 4095 steps of 32 bytes or 16, every counter byte at 255 many times.
    {"nothing but LFs", std::string(131040, '\n')},
    {"nothing but LFs and a tail", std::string(131071, '\n')},
    {"no LF at all", std::string(5000, '5')},
    {"random", random_lines(1, 70001)},
};

using PositionOnPath = on_each_path;

TEST_P(PositionOnPath, CountsLineEnds)
{
	for (const count_case &c : COUNT_CASES) {
		const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
		for (std::size_t offset : {0u, 1u, 15u, 31u}) {
			if (offset > c.bytes.size())
				continue;
			for (unsigned char byte : {static_cast<unsigned char>('\n'), static_cast<unsigned char>('\r')}) {
				auto expected = static_cast<std::size_t>(std::count(c.bytes.begin() + static_cast<std::ptrdiff_t>(offset), c.bytes.end(), static_cast<char>(byte)));
				EXPECT_EQ(count_byte(path(), bytes + offset, bytes + c.bytes.size(), byte), expected)
				    << c.name << ", from byte " << offset;
			}
		}
	}
}

ON_EACH_PATH(PositionOnPath);

} // namespace
