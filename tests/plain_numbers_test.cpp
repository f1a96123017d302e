// Reading whole windows of numbers at once must be exactly the same as
// reading them one step at a time: the run is compared, on many generated
// files, with a run of single read steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "paths/paths.h"
#include "window/read_plain_window.h"
#include "run/run.h"
#include "program/program.h"
#include "parallel_run/parallel_run.h"
#include "captured_output.h"
#include "random_bits.h"
#include "tested_paths.h"

// The classes as gtest shows them where two differ.
void PrintTo(const byte_classes &c, std::ostream *os)
{
	*os << std::hex << "{digits " << c.digits << ", zero digits " << c.zero_digits << ", signs " << c.signs
	    << ", plus signs " << c.plus_signs << ", blanks " << c.blanks << ", CRs " << c.carriage_returns << "}";
}

namespace {

// Numbers that keep the stack between empty and full, separated by white
// space of every kind, with CRs inside numbers now and then, lone signs,
// and, seldom, a byte that ends the run.
std::string generate(random_bits &r, std::size_t size)
{
	static const char *const SEPARATORS[] = {" ", "  ", "\r\n", "\n", "\t", " \r ", "\v\f"};
	static const char *const LONE_SIGNS[] = {"- ", "+ ", "--", "-\r "};
	static const std::string ENDINGS[] = {"x", "\x1a", "\xef\xbb\xbf", "0x", "\x80", std::string(1, '\0')};
	std::string data;
	int depth = 0;
	while (data.size() < size) {
		if (next(r) % 400 == 0)
			data += ENDINGS[next(r) % 6];
		if (next(r) % 40 == 0)
			data += LONE_SIGNS[next(r) % 4];
		std::string number;
		bool pop = depth == 10 || (depth > 0 && next(r) % 2);
		if (pop) {
			number = next(r) % 16 ? "0" : "-000";
			--depth;
		} else {
			if (next(r) % 8 == 0)
				number += next(r) % 2 ? '-' : '+';
			std::size_t digits = 1 + static_cast<std::size_t>(next(r) % (next(r) % 32 ? 10 : 24));
			number += std::to_string(1 + next(r) % 9);
			while (number.size() < digits)
				number += static_cast<char>('0' + next(r) % 10);
			++depth;
		}
		if (next(r) % 6 == 0)
			number.insert(static_cast<std::size_t>(next(r) % (number.size() + 1)), next(r) % 4 ? "\r" : "\r\r");
		data += number;
		data += SEPARATORS[next(r) % 7];
	}
	return data;
}

struct run {
	std::string printed;
	std::string error;
};

// The run in windows of plain numbers classified by `path`, in blocks of
// `block_size`; with `threads`, in chunks of `chunk_size` on that many
// threads.
run replayed(const std::string &data, std::size_t block_size, byte_class_path path,
             unsigned threads = 0, std::size_t chunk_size = 0)
{
	data_file f = open_data_bytes(data.data(), data.size(), block_size);
	captured_output printed;
	parallel_settings settings;
	settings.threads = threads;
	settings.chunk_size = chunk_size;
	settings.path = path;
	run r;
	r.error = describe(replay_parallel(f, printed.out, settings));
	r.printed = printed.text();
	return r;
}

// The same run, one read step at a time.
run stepped(const std::string &data)
{
	data_file f = open_data_bytes(data.data(), data.size(), 7);
	captured_output printed;
	number_stack stack;
	run_outcome outcome;
	while (!at_end_of_data(f) && outcome.kind == failure::none) {
		read_result step = read_number(f);
		outcome.where = token_position(f);
		if (!step.converted) {
			if (f.error != data_error::none) {
				outcome.kind = failure::unexpected_byte;
				outcome.byte = *f.token;
			}
		} else if (step.value != 0) {
			if (stack.top == NUMBER_STACK_CAPACITY) {
				outcome.kind = failure::stack_full;
				outcome.number = step.value;
			} else {
				set_slot(stack, ++stack.top, text_of(step.value));
			}
		} else if (stack.top == 0) {
			outcome.kind = failure::nothing_to_pop;
		} else {
			print_number(printed.out, slot_text(stack, stack.top--));
		}
	}
	flush_output(printed.out);
	run r;
	r.printed = printed.text();
	r.error = describe(outcome);
	return r;
}

// 400 generated files, each with the threads and chunk size it is run on
// there: drawn once, so that every test reads the same files.
struct generated_file {
	std::string data;
	unsigned threads;
	std::size_t chunk_size;
};

const std::vector<generated_file> &generated_files()
{
	static const std::vector<generated_file> files = [] {
		std::vector<generated_file> made;
		random_bits r{2026};
		for (int file = 0; file < 400; ++file) {
			generated_file f;
			f.data = generate(r, 64 + static_cast<std::size_t>(next(r) % 4000));
			// Chunks from a few bytes to whole windows and more.
			f.threads = 1 + static_cast<unsigned>(next(r) % 3);
			f.chunk_size = 1 + static_cast<std::size_t>(next(r) % (next(r) % 2 ? 16 : 600));
			made.push_back(std::move(f));
		}
		return made;
	}();
	return files;
}

TEST(PlainNumbers, SameAsSingleSteps)
{
	int file = 0;
	for (const generated_file &g : generated_files()) {
		run expected = stepped(g.data);
		for (std::size_t block_size : {64u, 100u, 1000u, 4096u}) {
			run got = replayed(g.data, block_size, fastest_byte_class_path());
			ASSERT_EQ(got.printed, expected.printed) << "file " << file << ", blocks of " << block_size;
			ASSERT_EQ(got.error, expected.error) << "file " << file << ", blocks of " << block_size;
		}
		run got = replayed(g.data, 4096, fastest_byte_class_path(), g.threads, g.chunk_size);
		ASSERT_EQ(got.printed, expected.printed) << "file " << file << ", chunks of " << g.chunk_size;
		ASSERT_EQ(got.error, expected.error) << "file " << file << ", chunks of " << g.chunk_size;
		++file;
	}
}

using PlainNumbersOnPath = on_each_path;

// The same files on each path.
TEST_P(PlainNumbersOnPath, SameAsSingleSteps)
{
	int file = 0;
	for (const generated_file &g : generated_files()) {
		run expected = stepped(g.data);
		run got = replayed(g.data, 1000, path());
		ASSERT_EQ(got.printed, expected.printed) << "file " << file;
		ASSERT_EQ(got.error, expected.error) << "file " << file;
		++file;
	}
}

struct classify_job {
	template <byte_class_path path>
	static byte_classes on(const unsigned char *p)
	{
		return classify_window<path>(p);
	}
};

struct read_window_job {
	template <byte_class_path path>
	static bool on(const data_file &f, const unsigned char *&p, plain_window &window)
	{
		return read_plain_window<path, TAKES_WHOLE_WINDOWS<path>>(f.end, p, window);
	}
};

// The bits of `marks` that are `c`, bit i for mark i.
window_mask marked(const std::string &marks, char c)
{
	window_mask bits = 0;
	for (std::size_t i = 0; i < marks.size(); ++i)
		if (marks[i] == c)
			bits |= window_mask{1} << i;
	return bits;
}

// A window of plain numbers is taken whole, its numbers found from the
// masks, and only the few that need care are marked so: were more of them,
// or every byte, sent the careful way, every run would still print the
// same, only slower.  Under each number's first byte, its mark: 'n' for a
// number whose text is its own, 'z' for a zero, 'o' for one that needs
// care (a "+", a leading zero, ten digits or more).  Each text fits the
// 32-byte windows too.
TEST_P(PlainNumbersOnPath, WindowsTakenWhole)
{
	struct {
		const char *text;
		const char *marks;
	} cases[] = {
	    {"12 0 345 -6 0 0 78 -9 1", "n  z n   n  z z n  n  n"},
	    {"0 -0 10 20 300 -4000 56 7 8 9", "z z  n  n  n   n     n  n n n"},
	    {"+5 007 1234567890 99 -0999", "o  o   o          n  o"},
	    {"1\r\n22\t333\v4444\f5\r\n-6", "n  n  n   n    n  n"},
	    {"2147483647 -2147483648 +0", "o          o           o"},
	    {"00 -00 01 0 10 100", "o  o   o  z n  n"},
	    // Nine digits are still a number's own text; ten need a look.
	    {"123456789 -987654321 9", "n         n          n"},
	};
	for (const auto &c : cases) {
		std::string name = c.text;
		std::string bytes = c.text;
		ASSERT_LT(bytes.size(), 32u);
		bytes.resize(WINDOW_SIZE, ' ');
		bytes += "1 2 3 ";
		data_file f = open_data_bytes(bytes.data(), bytes.size());
		ASSERT_TRUE(refill(f));
		const unsigned char *p = f.pos;
		plain_window window;
		ASSERT_TRUE(on_path<read_window_job>(path(), f, p, window)) << name << ": not taken as a window";
		// Up to the last blank that is known to end a number's run.
		EXPECT_EQ(p - f.pos, static_cast<std::ptrdiff_t>(WINDOW_SIZE - 1)) << name << ": not taken whole";
		std::string marks = c.marks;
		EXPECT_EQ(window.starts, marked(marks, 'n') | marked(marks, 'z') | marked(marks, 'o')) << name;
		// A zero's bit means nothing where the number needs care.
		EXPECT_EQ(window.zeros & ~window.reformat, marked(marks, 'z')) << name;
		EXPECT_EQ(window.reformat, marked(marks, 'o')) << name;
	}
}

ON_EACH_PATH(PlainNumbersOnPath);

using ByteClassesOnPath = on_each_path;

// Each path gives the portable classes of every byte value, at every
// offset from an alignment: all of them, as one record.
TEST_P(ByteClassesOnPath, SameAsPortable)
{
	unsigned char window[WINDOW_SIZE + 16] = {};
	for (unsigned first = 0; first < 256; first += WINDOW_SIZE) {
		for (unsigned i = 0; i < WINDOW_SIZE; ++i)
			window[i] = static_cast<unsigned char>(first + i);
		for (unsigned shift = 0; shift < 4; ++shift) {
			byte_classes vector = on_path<classify_job>(path(), window + shift);
			byte_classes portable = classify_window_with<portable_vectors>(window + shift);
			EXPECT_EQ(vector, portable) << "bytes from " << first << ", " << shift << " in";
		}
	}
}

ON_EACH_PATH(ByteClassesOnPath);

} // namespace
