// The built program, run in a fresh folder on small data files: exact
// standard output bytes, standard error and exit status.
//
// NUMBER_STACK_BINARY in the environment overrides the program to run, and
// NUMBER_STACK_RUNNER names a command to run it with (an emulator, say).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string environment(const char *name, const char *otherwise)
{
	const char *value = std::getenv(name);
	return value && *value ? value : otherwise;
}

std::string slurp(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

struct result {
	std::string out;
	std::string err;
	int status;
};

enum class data { file, missing, directory };

struct run_case {
	const char *name;
	data kind;
	std::string bytes;
	const char *arguments;
	const char *stdout_to; // empty: a file the test reads back
	const char *out;
	const char *err;
	int status;
};

// A folder of its own for each run, removed afterwards.
class EndToEnd : public testing::Test {
protected:
	void SetUp() override
	{
		char name[] = "/tmp/number_stack_test.XXXXXX";
		ASSERT_NE(mkdtemp(name), nullptr);
		folder = name;
	}
	void TearDown() override
	{
		std::string command = "rm -rf '" + folder + "'";
		EXPECT_EQ(std::system(command.c_str()), 0);
	}

	result run(const run_case &c)
	{
		std::string data_file = folder + "/016.dat";
		if (c.kind == data::file)
			std::ofstream(data_file, std::ios::binary) << c.bytes;
		else if (c.kind == data::directory)
			mkdir(data_file.c_str(), 0755);
		std::string out = folder + "/out", err = folder + "/err";
		std::string command = "cd '" + folder + "' && " +
		                      environment("NUMBER_STACK_RUNNER", "") + " '" +
		                      environment("NUMBER_STACK_BINARY", NUMBER_STACK_BINARY) +
		                      "' " + c.arguments + " >" + (*c.stdout_to ? c.stdout_to : out) +
		                      " 2>" + err;
		int status = std::system(command.c_str());
		result r{slurp(out), slurp(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
		std::string cleanup = "rm -rf '" + data_file + "' '" + out + "' '" + err + "'";
		EXPECT_EQ(std::system(cleanup.c_str()), 0);
		return r;
	}

	std::string folder;
};

const std::string ELEVEN = "1 2 3 4 5 6 7 8 9 10\r\n11\r\n";

const run_case RUN_CASES[] = {
    {"the example", data::file, "10 20 0 30 0 0\r\n", "", "", "20\r\n30\r\n10\r\n", "", 0},
    {"arguments are ignored", data::file, "-7 0", "0 x --help", "", "-7\r\n", "", 0},
    {"empty file", data::file, "", "", "", "", "", 0},
    {"missing file", data::missing, "", "", "", "",
     "number_stack: cannot open 016.dat: No such file or directory\n", 2},
    {"a directory", data::directory, "", "", "", "",
     "number_stack: cannot open 016.dat: Is a directory\n", 2},
    {"full disk", data::file, "1 0", "", "/dev/full", "",
     "number_stack: write error: No space left on device\n", 2},
    {"nothing to pop", data::file, "4 0 0", "", "", "4\r\n",
     "number_stack: 016.dat:1:5: nothing to pop: the stack is empty\n", 1},
    {"stack full", data::file, "5 0 " + ELEVEN, "", "", "5\r\n",
     "number_stack: 016.dat:2:1: cannot push 11: the stack is full (10 numbers)\n", 1},
    {"unexpected byte", data::file, "1 0 1 0\n\xff", "", "", "1\r\n1\r\n",
     "number_stack: 016.dat:2:1: unexpected byte 0xFF\n", 1},
};

TEST_F(EndToEnd, Runs)
{
	for (const run_case &c : RUN_CASES) {
		result r = run(c);
		EXPECT_EQ(r.out, c.out) << c.name;
		EXPECT_EQ(r.err, c.err) << c.name;
		EXPECT_EQ(r.status, c.status) << c.name;
	}
}

} // namespace
