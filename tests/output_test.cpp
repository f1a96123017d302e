// The printed form of every kind of number.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "captured_output.h"
#include "output/output.h"
#include "platform/system_io.h"

namespace {

std::string line(std::int32_t value)
{
	char text[MAX_LINE_LENGTH];
	return std::string(text, format_line(text, value));
}

TEST(Output, LineForms)
{
	struct {
		std::int32_t value;
		const char *text;
	} cases[] = {
	    {1, "1\r\n"},
	    {-1, "-1\r\n"},
	    {0, "0\r\n"},
	    {INT32_MAX, "2147483647\r\n"},
	    {INT32_MIN, "-2147483648\r\n"},
	    {1000000007, "1000000007\r\n"},
	    {-909, "-909\r\n"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(line(c.value), c.text);
}

// Every length of number, at both ends, with either sign.
TEST(Output, EveryLength)
{
	for (std::int64_t power = 1; power <= 1000000000; power *= 10)
		for (std::int64_t n : {power - 1, power, power + 1, 2 * power - 1}) {
			for (std::int64_t v : {n, -n}) {
				if (v >= INT32_MIN && v <= INT32_MAX && v != 0) {
					EXPECT_EQ(line(static_cast<std::int32_t>(v)), std::to_string(v) + "\r\n");
				}
			}
		}
}

TEST(Output, BufferFlushesWhenFull)
{
	captured_output sink;
	std::string expected;
	for (std::int32_t v = -200000; v < 200000; v += 7) {
		ASSERT_TRUE(print_number(sink.out, text_of(v)));
		expected += std::to_string(v) + "\r\n";
	}
	ASSERT_TRUE(flush_output(sink.out));
	EXPECT_TRUE(sink.text() == expected) << "the output is not whole and in order";
}

// A buffer kept for its caller, with no sink: a line that does not fit
// fails the print and loses nothing already in it.
TEST(Output, KeptBufferRefusesToOverflow)
{
	output out;
	out.fd = OUTPUT_KEPT;
	ASSERT_TRUE(allocate(out.buffer, MIN_OUTPUT_BUFFER));
	std::string expected;
	std::int32_t v = 0;
	while (print_number(out, text_of(++v)))
		expected += std::to_string(v) + "\r\n";
	EXPECT_EQ(out.error_code, ENOSPC);
	EXPECT_EQ(std::string(out.buffer.data(), out.used), expected);
	EXPECT_GT(out.used, 1000u);
	EXPECT_TRUE(flush_output(out) == false);
}

#ifdef _WIN32
// A write that the C run time refuses by itself, to a descriptor that is
// not open, is not taken for a broken pipe that an earlier call left in
// the system's error.
TEST(Output, WriteErrorIsTheWritesOwn)
{
	_doserrno = ERROR_BROKEN_PIPE;
	EXPECT_EQ(write_some(1000, "x", 1), -1);
	EXPECT_EQ(errno, EBADF);
}
#endif

} // namespace
