// The data file read from a real file, through the system's calls, which
// differ between systems where the table tests over bytes in memory cannot
// see: here, what reads at offsets do to the place the read steps go on
// from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "data_file/data_file.h"
#include "platform/system_io.h"
#include "temp_path.h"

namespace {

// A folder of its own, the working directory while the test runs.
class DataFile : public testing::Test {
protected:
	void SetUp() override
	{
		home = std::filesystem::current_path();
		folder = unique_temp_path("number_stack_data_file");
		ASSERT_TRUE(std::filesystem::create_directory(folder));
		std::filesystem::current_path(folder);
	}
	void TearDown() override
	{
		std::filesystem::current_path(home);
		std::error_code ignored;
		std::filesystem::remove_all(folder, ignored);
	}
	std::filesystem::path home, folder;
};

// The first read step from a place: "VALUE@LINE:COL", or "!BYTE@LINE:COL".
std::string first_step(data_file &f)
{
	read_result r = read_number(f);
	text_position at = token_position(f);
	std::string step;
	if (f.error == data_error::unexpected_byte)
		step = {'!', static_cast<char>(*f.token)};
	else if (r.converted)
		step = std::to_string(r.value);
	else
		return "none";
	step += '@';
	step += std::to_string(at.line);
	step += ':';
	step += std::to_string(at.column);
	return step;
}

// Reads at an offset far into the file, as the workers do, then moves the
// read steps to where the one-thread run takes over: they go on from
// there, whatever the reads did to the file's position.  Windows moves it
// to the end of each such read; POSIX leaves it alone.
TEST_F(DataFile, SeeksAfterReadsAtOffsets)
{
	// Line 3 starts at byte 12.
	std::string bytes = "\xef\xbb\xbf" "x 1\n22 3\n";
	bytes.resize(100000, ' ');
	for (std::size_t i = 12; i < bytes.size(); i += 2)
		bytes[i] = '4';
	std::ofstream(DATA_FILE_NAME, std::ios::binary) << bytes;
	const struct {
		std::uint64_t offset;
		const char *step;
	} cases[] = {
	    {0, "!x@1:1"},   // the byte order mark skipped, as from the start
	    {5, "1@1:3"},
	    {7, "22@2:1"},
	    {90000, "4@3:89989"},
	};
	for (const auto &c : cases) {
		data_file f = open_data_file();
		ASSERT_EQ(f.error, data_error::none);
		// Closed however the case ends: Windows removes no open file.
		struct closer {
			int fd;
			~closer() { close_file(fd); }
		} closing{f.fd};
		unsigned char ahead[4096];
		ASSERT_EQ(read_data_at(f, ahead, sizeof ahead, 50000), static_cast<std::ptrdiff_t>(sizeof ahead));
		ASSERT_TRUE(seek_data_file(f, c.offset));
		EXPECT_EQ(first_step(f), c.step) << "from offset " << c.offset;
	}
}

} // namespace
