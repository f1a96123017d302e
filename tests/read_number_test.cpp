// The read step and the end-of-data indicator, over bytes in memory, at
// many block sizes: every case must read the same whatever the blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data_file/data_file.h"

namespace {

// Runs read steps the way the driver does, and writes one word per step:
// the value, or "~" when none was converted; "$" marks the step that set
// the end-of-data indicator; "!LINE:COL=BYTE" an unexpected byte.
std::string trace(const std::string &bytes, std::size_t block_size)
{
	data_file f = open_data_bytes(bytes.data(), bytes.size(), block_size);
	std::string words;
	for (int steps = 0; !at_end_of_data(f) && steps < 100; ++steps) {
		read_result r = read_number(f);
		if (!words.empty())
			words += ' ';
		if (f.error == data_error::unexpected_byte) {
			text_position at = token_position(f);
			unsigned char c = *f.token;
			char byte[8];
			std::snprintf(byte, sizeof byte, c > 0x20 && c < 0x7f ? "%c" : "0x%02X", c);
			return words + "!" + std::to_string(at.line) + ":" +
			       std::to_string(at.column) + "=" + byte;
		}
		words += r.converted ? std::to_string(r.value) : "~";
		if (at_end_of_data(f))
			words += "$";
	}
	return words;
}

struct read_case {
	const char *name;
	std::string bytes;
	const char *steps;
};

const std::string ZEROS(40000, '0');

const read_case READ_CASES[] = {
    // The end of the data is seen by the step that reads the last number.
    {"line end after last", "12\n0\n", "12 0$"},
    {"no line end after last", "12\n0", "12 0$"},
    {"white space after last", "12\n0 \t\r\n\v\f", "12 0$"},
    {"empty file", "", "~$"},
    {"white space alone", " \t\n\v\f\r ", "~$"},
    {"CR alone", "\r", "~$"},
    {"long white space", "1                    0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t-1", "1 0 -1$"},
    // Signs: at most one, and one that no digit follows is dropped.
    {"lone minus then number", "- 5", "~ 5$"},
    {"lone minus at end", "5 -", "5 ~$"},
    {"lone minus, CR, end", "5 -\r", "5 ~$"},
    {"minus joins next number", "5-3", "5 -3$"},
    {"two signs", "--5", "~ -5$"},
    {"plus then minus", "+-5", "~ -5$"},
    {"plus sign", "+7", "7$"},
    {"leading zeros", "007 010", "7 10$"},
    {"zeros of every form", "-0 +0 000", "0 0 0$"},
    // CR bytes are dropped wherever they stand; 0x1A ends the data.
    {"CR LF line ends", "1\r\n2\r\n", "1 2$"},
    {"CR joins digits", "1\r2", "12$"},
    {"CRs join digits", "1\r\r\r2 0", "12 0$"},
    {"CR between sign and digit", "-\r5", "-5$"},
    {"CR inside a long number", "1234567\r89", "123456789$"},
    {"CR then line end after digits", "5\r\n-6\r\r\n", "5 -6$"},
    {"0x1A ends the data", "4 0\x1a" "9 0", "4 0$"},
    {"0x1A after CR", "4 0\r\x1a" "9", "4 0$"},
    {"0x1A first", "\x1a" "5", "~$"},
    {"0x1A inside digits", "12\x1a" "34", "12$"},
    {"0x1A after sign", "5 -\x1a" "3", "5 ~$"},
    // The value rule: base 10, sign applied, modulo 2^32.
    {"eight digits", "12345678 87654321", "12345678 87654321$"},
    {"nine and ten digits", "123456789 1234567890", "123456789 1234567890$"},
    {"largest", "2147483647", "2147483647$"},
    {"2^31", "2147483648", "-2147483648$"},
    {"-2^31", "-2147483648", "-2147483648$"},
    {"-(2^31+1)", "-2147483649", "2147483647$"},
    {"2^32", "4294967296", "0$"},
    {"2^32+1", "4294967297", "1$"},
    {"2^63", "9223372036854775808", "0$"},
    {"2^64+1", "18446744073709551617", "1$"},
    {"10^40000", "1" + ZEROS, "0$"},
    {"10^40000+7", "1" + ZEROS + "7 -1" + ZEROS + "5", "7 -5$"},
    {"40000 leading zeros", ZEROS + "123", "123$"},
    // A byte that can begin no number stops the reading.
    {"letters after digits", "12abc", "12 !1:3=a"},
    {"hex is a zero and a letter", "0x10", "0 !1:2=x"},
    {"sign then letter", "-x", "~ !1:2=x"},
    {"byte above 0x7F", "1 \x80", "1 !1:3=0x80"},
    {"control byte", "\x01", "!1:1=0x01"},
    {"NUL byte", std::string("7 \0", 3), "7 !1:3=0x00"},
    {"CRs are not columns", "1 \r\r x", "1 !1:4=x"},
    {"line and column", "1\r\n2\r\n  x", "1 2 !3:3=x"},
    // A UTF-8 byte order mark is skipped only as the file's first bytes.
    {"byte order mark", "\xef\xbb\xbf" "5 0", "5 0$"},
    {"byte order mark alone", "\xef\xbb\xbf", "~$"},
    {"byte order mark then error", "\xef\xbb\xbf" "x", "!1:1=x"},
    {"byte order mark later", "5 \xef\xbb\xbf", "5 !1:3=0xEF"},
    {"half a byte order mark", "\xef\xbb", "!1:1=0xEF"},
    {"byte order mark with CR", "\xef\r\xbb\xbf", "!1:1=0xEF"},
};

const std::size_t BLOCK_SIZES[] = {1, 2, 3, 4, 5, 7, 8, 9, 13, 64, DATA_FILE_BLOCK_SIZE};

TEST(ReadNumber, StepsAtEveryBlockSize)
{
	for (const read_case &c : READ_CASES)
		for (std::size_t block_size : BLOCK_SIZES)
			EXPECT_EQ(trace(c.bytes, block_size), c.steps)
			    << c.name << ", blocks of " << block_size;
}

TEST(ReadNumber, NeverReadsAheadBeforeTheFirstStep)
{
	data_file f = open_data_bytes("", 0);
	EXPECT_FALSE(at_end_of_data(f));
}

} // namespace
