// The built program, run in a fresh folder on small data files: exact
// standard output bytes, standard error and exit status.
//
// NUMBER_STACK_BINARY in the environment overrides the program to run, and
// NUMBER_STACK_RUNNER names a command to run it with (an emulator, say).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "balanced_numbers.h"
#include "reference.h"

namespace {

struct shell_result {
	int status; // the exit status, or -1 when a signal ended it
};

// Runs a command with /bin/sh.  With `closed_pipe` (1 or 2), that
// descriptor is a pipe whose reader has gone, and SIGPIPE is as a new
// process has it; the shell's status for a command that SIGPIPE ended
// (128 + SIGPIPE) is -1 then, as the signal's own is.
shell_result shell(const std::string &command, int closed_pipe = -1)
{
	int ends[2] = {-1, -1};
	if (closed_pipe >= 0) {
		if (pipe(ends) != 0)
			return {-2};
		close(ends[0]);
	}
	pid_t pid = fork();
	if (pid == 0) {
		if (closed_pipe >= 0) {
			std::signal(SIGPIPE, SIG_DFL);
			dup2(ends[1], closed_pipe);
			close(ends[1]);
		}
		execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
		_exit(127);
	}
	if (closed_pipe >= 0)
		close(ends[1]);
	int status = 0;
	if (pid < 0 || waitpid(pid, &status, 0) != pid)
		return {-1};
	if (closed_pipe >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGPIPE)
		return {-1};
	return {WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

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
	std::string out;
	const char *err;
	int status;
};

// A folder of its own for each test, removed afterwards.
class InFolder : public testing::Test {
protected:
	void SetUp() override
	{
		char name[] = "/tmp/number_stack_test.XXXXXX";
		ASSERT_NE(mkdtemp(name), nullptr);
		folder = name;
	}
	void TearDown() override
	{
		EXPECT_EQ(shell("rm -rf '" + folder + "'").status, 0);
	}

	void write(const std::string &name, const std::string &bytes)
	{
		std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
	}

	std::string read(const std::string &name) { return slurp(folder + "/" + name); }

	// Runs the program in the folder: `before` stands in front of it (a
	// tracer, say), `after` behind it (redirections).
	shell_result run_program(const std::string &before, const std::string &after)
	{
		return shell("cd '" + folder + "' && " + before + " '" NUMBER_STACK_BINARY "' " + after);
	}

	std::string folder;
};

// The program under test: the one named by the environment, if any.
std::string program_under_test()
{
	return environment("NUMBER_STACK_BINARY", NUMBER_STACK_BINARY);
}

bool testing_windows_program()
{
	std::string program = program_under_test();
	return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

class EndToEnd : public InFolder {
protected:
	// The command that runs the program under test in the folder, with its
	// runner: `before` stands in front of them (taskset, say), `after`
	// behind them (redirections).
	std::string command(const std::string &before, const std::string &after)
	{
		return "cd '" + folder + "' && " + program(before) + " " + after;
	}

	// The program under test with its runner, `before` in front of them.
	std::string program(const std::string &before)
	{
		return before + " " + environment("NUMBER_STACK_RUNNER", "") + " '" + program_under_test() + "'";
	}

	// Runs it on the 016.dat in the folder, its output to a file unless
	// `stdout_to` names another place.
	result run_here(const std::string &before = "", const char *arguments = "", const char *stdout_to = "")
	{
		std::string after = std::string(arguments) + " >" + (*stdout_to ? stdout_to : "out") + " 2>err";
		result r{"", "", shell(command(before, after)).status};
		r.out = read("out");
		r.err = read("err");
		EXPECT_EQ(shell("cd '" + folder + "' && rm -f out err").status, 0);
		return r;
	}

	result run(const run_case &c)
	{
		if (c.kind == data::file)
			write("016.dat", c.bytes);
		else if (c.kind == data::directory)
			mkdir((folder + "/016.dat").c_str(), 0755);
		result r = run_here("", c.arguments, c.stdout_to);
		EXPECT_EQ(shell("cd '" + folder + "' && rm -rf 016.dat").status, 0);
		return r;
	}
};

std::string repeat(const std::string &text, std::size_t times)
{
	std::string all;
	for (std::size_t i = 0; i < times; ++i)
		all += text;
	return all;
}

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
    // More lines than the output buffer holds: every one arrives, and a
    // disk that fills is reported however many writes came before.
    {"output of many buffers", data::file, repeat("1 0 ", 50000), "", "", repeat("1\r\n", 50000), "", 0},
    {"full disk, many buffers", data::file, repeat("1 0 ", 50000), "", "/dev/full", "",
     "number_stack: write error: No space left on device\n", 2},
    {"nothing to pop", data::file, "4 0 0", "", "", "4\r\n",
     "number_stack: 016.dat:1:5: nothing to pop: the stack is empty\n", 1},
    {"stack full", data::file, "5 0 " + ELEVEN, "", "", "5\r\n",
     "number_stack: 016.dat:2:1: cannot push 11: the stack is full (10 numbers)\n", 1},
    {"unexpected byte", data::file, "1 0 1 0\n\xff", "", "", "1\r\n1\r\n",
     "number_stack: 016.dat:2:1: unexpected byte 0xFF\n", 1},
    // Big enough to run on threads where there are processors for them.
    {"a big file", data::file, repeat("12 -3 0 0\r\n", 600000), "", "", repeat("-3\r\n12\r\n", 600000), "", 0},
    {"a big file, failing at its end", data::file, repeat("12 -3 0 0\r\n", 600000) + "\t0", "", "",
     repeat("-3\r\n12\r\n", 600000), "number_stack: 016.dat:600001:2: nothing to pop: the stack is empty\n", 1},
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

// Numbers that leave the stack empty at their end: `size` bytes or a
// little more, from balanced_numbers, then a zero for each number left.
std::string emptied_numbers(std::size_t size)
{
	int depth = 0;
	std::string data = balanced_numbers(size, &depth);
	return data + repeat("0 ", static_cast<std::size_t>(depth));
}

// The same numbers with a CR inside each of two digits or more, which joins
// them as the CR was not there, so that a chunk's edge meets many of them.
std::string with_carriage_returns(const std::string &data)
{
	std::string joined;
	joined.reserve(data.size() + data.size() / 4);
	for (std::size_t i = 0; i < data.size(); ++i) {
		joined += data[i];
		bool inside = data[i] >= '0' && data[i] <= '9' && i + 1 < data.size() &&
		              data[i + 1] >= '0' && data[i + 1] <= '9';
		if (inside && (i == 0 || data[i - 1] < '0' || data[i - 1] > '9'))
			joined += '\r';
	}
	return joined;
}

struct big_file_case {
	const char *name;
	std::string data;
	const char *ends;      // how the reference's run ends: "", "unexpected", "empty" or "full"
	const char *err = nullptr; // its line on standard error, where the case names it
};

// Big files: each past the size where the run takes threads, with what it
// is about placed in the first chunk, a middle one or the last, whatever
// the chunks' size (128 to 512 KiB, as the processors allow).
std::vector<big_file_case> big_file_cases()
{
	const std::size_t BIG = 4608 * 1024;
	const std::string crossing = balanced_numbers(BIG);
	const std::string half = emptied_numbers(BIG / 2);
	return {
	    {"a bad byte at byte 0", "x " + crossing, "unexpected", "number_stack: 016.dat:1:1: unexpected character 'x'\n"},
	    {"a pop on an empty stack at byte 0", "0 " + crossing, "empty",
	     "number_stack: 016.dat:1:1: nothing to pop: the stack is empty\n"},
	    {"a byte order mark, then a bad byte", "\xef\xbb\xbf\x01\n" + crossing, "unexpected",
	     "number_stack: 016.dat:1:1: unexpected byte 0x01\n"},
	    {"a full stack 300 KB in", emptied_numbers(300000) + "1 2 3 4 5 6 7 8 9 10 11 " + crossing, "full"},
	    {"a bad byte in a middle chunk", half + "\t-x" + half, "unexpected"},
	    {"a pop on an empty stack in the last chunk", emptied_numbers(BIG) + " 0 0", "empty"},
	    {"pops that reach back across chunk edges", crossing, ""},
	    {"a number of 1 MB across chunks", half + "-" + repeat("9876543210", 100000) + " 0\r\n" + half, ""},
	    {"0x1A in a middle chunk", half + "\x1a" + "x" + half, ""},
	    {"a byte order mark", "\xef\xbb\xbf" + crossing, ""},
	    {"CRs inside numbers at chunk edges", with_carriage_returns(crossing), ""},
	    {"a file ending in a sign", crossing + "-", ""},
	};
}

// Every big file's output, message and status are the reference reader's,
// and the same as the program's own on one processor, where taskset can
// give it one.
TEST_F(EndToEnd, BigFiles)
{
	bool one_processor = shell("[ \"$(nproc)\" -ge 2 ] && taskset -c 0 true").status == 0;
	for (const big_file_case &c : big_file_cases()) {
		write("016.dat", c.data);
		reference_run want = run_reference(reinterpret_cast<const unsigned char *>(c.data.data()), c.data.size());
		ASSERT_EQ(want.error, c.ends) << c.name << ": the case is not what its name says";
		if (c.err) {
			ASSERT_EQ(want.message, c.err) << c.name << ": the case is not what its name says";
		}
		result all = run_here();
		EXPECT_EQ(all.status, want.error.empty() ? 0 : 1) << c.name;
		EXPECT_EQ(all.err, want.message) << c.name;
		EXPECT_TRUE(all.out == want.printed)
		    << c.name << ": the output differs, " << all.out.size() << " bytes, not " << want.printed.size();
		if (!one_processor)
			continue;
		result one = run_here("taskset -c 0");
		EXPECT_EQ(one.status, all.status) << c.name << ", on one processor";
		EXPECT_EQ(one.err, all.err) << c.name << ", on one processor";
		EXPECT_TRUE(one.out == all.out) << c.name << ", on one processor: the output differs";
	}
}

// Where a big file's output goes, on threads where there are processors
// for them, as a shell puts it: where standard output stands, leaving it
// past the output, so that what is written after it follows; at the end
// of a file opened for appending; and with a failure's message on the
// same file after everything printed before it.  As the program on one
// processor puts it, where taskset can give it one.
TEST_F(EndToEnd, OutputPlaced)
{
	bool one_processor = shell("[ \"$(nproc)\" -ge 2 ] && taskset -c 0 true").status == 0;
	const std::string numbers = balanced_numbers(6 << 20);
	reference_run whole = run_reference(reinterpret_cast<const unsigned char *>(numbers.data()), numbers.size());
	const std::string fails = numbers + "\r\n  7 x";
	reference_run failed = run_reference(reinterpret_cast<const unsigned char *>(fails.data()), fails.size());
	ASSERT_EQ(failed.error, "unexpected");
	struct {
		const char *name;
		const std::string &data;
		const char *before; // the shell's commands before the program's
		const char *after;  // its redirections, and what follows it
		std::string out;
		int status;
	} cases[] = {
	    {"between two writes to the same file", numbers, "{ printf 'first\\n'; ", "; printf 'last\\n'; } >out",
	     "first\n" + whole.printed + "last\n", 0},
	    {"appended", numbers, "printf 'kept\\n' >out && ", ">>out", "kept\n" + whole.printed, 0},
	    {"a message on the same file", fails, "", ">out 2>&1", failed.printed + failed.message, 1},
	    {"a message on the same file, appended", fails, "printf 'kept\\n' >out && ", ">>out 2>&1",
	     "kept\n" + failed.printed + failed.message, 1},
	};
	for (const auto &c : cases) {
		write("016.dat", c.data);
		for (const char *processors : {"", "taskset -c 0"}) {
			if (*processors && !one_processor)
				continue;
			std::string name = std::string(c.name) + (*processors ? ", on one processor" : "");
			shell_result r = shell("cd '" + folder + "' && " + c.before + program(processors) + " " + c.after);
			EXPECT_EQ(r.status, c.status) << name;
			EXPECT_TRUE(read("out") == c.out) << name << ": the file holds " << read("out").size()
			                                  << " bytes, not the " << c.out.size() << " expected";
			ASSERT_EQ(shell("rm -f '" + folder + "/out'").status, 0);
		}
	}
}

// A pipe whose reader has gone: on standard output, a POSIX program ends
// by SIGPIPE, as other tools do, and a Windows one, which has no such
// signal, says so; on standard error, where a failure is being told, the
// status still tells it.
TEST_F(EndToEnd, ClosedPipes)
{
	write("016.dat", "4 0 0");
	shell_result r = shell(command("", "2>err"), 1);
	if (testing_windows_program()) {
		EXPECT_EQ(r.status, 2);
		EXPECT_EQ(read("err"), "number_stack: write error: Broken pipe\n");
	} else {
		EXPECT_EQ(r.status, -1) << "not ended by a signal";
		EXPECT_EQ(read("err"), "");
	}
	r = shell(command("", ">out"), 2);
	EXPECT_EQ(r.status, 1) << "a bad file";
	EXPECT_EQ(read("out"), "4\r\n");
	ASSERT_EQ(shell("rm '" + folder + "/016.dat'").status, 0);
	r = shell(command("", ">out"), 2);
	EXPECT_EQ(r.status, 2) << "a missing file";
}

// Faults injected for real, on the Linux program.
class Faults : public InFolder {
protected:
	void SetUp() override
	{
		InFolder::SetUp();
		if (HasFatalFailure())
			return;
		data = folder + "/016.dat";
	}

	// A command that runs the program under strace with `injection` on
	// the data file's reads.  -P counts only the calls on that file, so
	// that reads made before main (a sanitizer's, say) do not move the
	// fault.  LeakSanitizer, where it is built in, cannot run under a
	// tracer.
	std::string injecting(const std::string &injection)
	{
		return "ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -P '" + data +
		       "' -e trace=read -e inject=read:" + injection;
	}

	std::string data;
};

bool can_trace()
{
	return shell("strace -o /dev/null true 2>/dev/null").status == 0;
}

TEST_F(Faults, ReadFailsInTheMiddle)
{
	if (!can_trace())
		GTEST_SKIP() << "strace cannot trace here";
	// Large enough for several reads of the file.
	const std::size_t pairs = 300000;
	write("016.dat", repeat("1 0 ", pairs));
	shell_result r = run_program(injecting("error=EIO:when=2"), ">out 2>err");
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(read("err"), "number_stack: cannot read 016.dat: Input/output error\n");
	// What was popped before the failure is out, in whole lines.
	std::string out = read("out");
	EXPECT_GT(out.size(), 0u);
	EXPECT_LT(out.size(), 3 * pairs);
	EXPECT_EQ(out, repeat("1\r\n", out.size() / 3));
}

// The second read fails inside a number's digits: it may have had more,
// so it is not acted on.  Here it would read as 0 and pop the 7.
TEST_F(Faults, ReadFailsInsideANumber)
{
	if (!can_trace())
		GTEST_SKIP() << "strace cannot trace here";
	write("016.dat", "5 0 7 " + std::string(1 << 20, '0') + " 0\n");
	shell_result r = run_program(injecting("error=EIO:when=2"), ">out 2>err");
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(read("err"), "number_stack: cannot read 016.dat: Input/output error\n");
	EXPECT_EQ(read("out"), "5\r\n");
}

// A read interrupted by a signal is repeated: here every other one from
// the second on.
TEST_F(Faults, ReadsInterrupted)
{
	if (!can_trace())
		GTEST_SKIP() << "strace cannot trace here";
	const std::size_t pairs = 300000;
	write("016.dat", repeat("1 0 ", pairs) + "-7 0");
	shell_result r = run_program(injecting("error=EINTR:when=2+2"), ">out 2>err");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(read("err"), "");
	EXPECT_TRUE(read("out") == repeat("1\r\n", pairs) + "-7\r\n") << "the output is not whole";
}

// write(2) may take fewer bytes than asked.  The output still arrives
// whole and in order; a write that takes none stops the run with an error
// and leaves what was written before it.
TEST_F(Faults, ShortWrites)
{
	std::string numbers, lines;
	for (int i = 1; i <= 50000; ++i) {
		numbers += std::to_string(i) + " 0 ";
		lines += std::to_string(i) + "\r\n";
	}
	write("016.dat", numbers);
	const std::string shim = "timeout 20 env LD_PRELOAD='" IO_FAULTS_LIBRARY "' ";
	shell_result r = run_program(shim + "SHORT_WRITES_AT_MOST=3", ">out 2>err");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(read("err"), "");
	EXPECT_TRUE(read("out") == lines) << "the output is not whole and in order";

	r = run_program(shim + "SHORT_WRITES_AT_MOST=1000 SHORT_WRITES_STOP=150001", ">out 2>err");
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(read("err"), "number_stack: write error: Input/output error\n");
	EXPECT_TRUE(read("out") == lines.substr(0, 150001)) << "the output before the failure is lost";
}

// With standard input closed, the data file opens as descriptor 0.
TEST_F(Faults, StandardInputClosed)
{
	write("016.dat", "1 0");
	shell_result r = run_program("", "<&- >out 2>err");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(read("out"), "1\r\n");
	EXPECT_EQ(read("err"), "");
}

// What runs a command as a user without privileges: for root, setpriv as
// "nobody"; for anyone else, nothing.  False when root cannot drop them.
bool unprivileged(std::string &prefix)
{
	prefix.clear();
	if (geteuid() != 0)
		return true;
	if (shell("command -v setpriv >/dev/null && id nobody >/dev/null 2>&1").status != 0)
		return false;
	prefix = "setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups ";
	return true;
}

// Permissions, as a user without privileges: tests run by root run the
// program as "nobody", through setpriv, from a copy in the test's folder.
TEST_F(Faults, Permissions)
{
	std::string as_user;
	if (!unprivileged(as_user))
		GTEST_SKIP() << "root, with no setpriv or no user nobody to run as";
	ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
	ASSERT_EQ(shell("cp '" NUMBER_STACK_BINARY "' '" + folder + "/number_stack'").status, 0);
	struct {
		const char *name;
		bool directory;
		mode_t mode;
		const char *err;
	} cases[] = {
	    {"unreadable file", false, 0, "number_stack: cannot open 016.dat: Permission denied\n"},
	    // Opening it fails as for a file; it is still told apart.
	    {"unreadable directory", true, 0, "number_stack: cannot open 016.dat: Is a directory\n"},
	    {"readable directory", true, 0755, "number_stack: cannot open 016.dat: Is a directory\n"},
	};
	for (const auto &c : cases) {
		if (c.directory)
			ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
		else
			write("016.dat", "1 0");
		ASSERT_EQ(chmod(data.c_str(), c.mode), 0);
		shell_result r = shell("cd '" + folder + "' && " + as_user + "./number_stack >out 2>err");
		EXPECT_EQ(r.status, 2) << c.name;
		EXPECT_EQ(read("err"), c.err) << c.name;
		EXPECT_EQ(read("out"), "") << c.name;
		ASSERT_EQ(shell("cd '" + folder + "' && rm -rf 016.dat out err").status, 0);
	}
}

TEST_F(Faults, StandardOutputClosed)
{
	write("016.dat", "1 0");
	shell_result r = run_program("", ">&- 2>err");
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(read("err"), "number_stack: write error: Bad file descriptor\n");
}

// A pipe delivers the data in pieces, wherever the writer paused.
TEST_F(Faults, PipeAsDataFile)
{
	ASSERT_EQ(mkfifo((folder + "/016.dat").c_str(), 0600), 0);
	shell_result r = run_program("{ (printf '1 2 0 1'; sleep 0.2; printf '2 0 -'; sleep 0.2; printf '3 0 0\\r\\n') >016.dat & } &&",
	                             ">out 2>err; wait");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(read("out"), "2\r\n12\r\n-3\r\n1\r\n");
	EXPECT_EQ(read("err"), "");
}

// A big file runs on every processor; with taskset, on one, the way every
// small file does.  Both runs print the same bytes and stop the same way,
// for data that runs to its end, that fails late, and that cannot be read
// past a point.
TEST_F(Faults, SameOnEveryProcessor)
{
	if (shell("[ \"$(nproc)\" -ge 2 ] && taskset -c 0 true").status != 0)
		GTEST_SKIP() << "one processor, or no taskset";
	const std::string numbers = balanced_numbers(6 << 20);
	const std::string faults = "env LD_PRELOAD='" IO_FAULTS_LIBRARY "' ";
	struct {
		const char *name;
		std::string data;
		std::string before;
		const char *stdout_to;
		int status;
	} cases[] = {
	    {"to the end", numbers + "\x1a 1 0", "", "out", 0},
	    {"a late unexpected byte", numbers + "\r\n  7 x", "", "out", 1},
	    {"a late empty stack", numbers + " 0 0 0 0 0 0 0 0 0 0 0", "", "out", 1},
	    {"a read that fails", numbers, faults + "READS_FAIL_FROM=5000003", "out", 2},
	    {"a full disk", numbers, "", "/dev/full", 2},
	    {"short writes", numbers, faults + "SHORT_WRITES_AT_MOST=4093", "out", 0},
	    {"a write that takes nothing, midway", numbers, faults + "SHORT_WRITES_AT_MOST=65537 SHORT_WRITES_STOP=3000001",
	     "out", 2},
	};
	for (const auto &c : cases) {
		write("016.dat", c.data);
		std::string after = std::string(">") + c.stdout_to + " 2>err";
		shell_result all = run_program(c.before, after);
		std::string out = read("out"), err = read("err");
		shell_result one = run_program("taskset -c 0 " + c.before, after);
		EXPECT_EQ(all.status, c.status) << c.name;
		EXPECT_EQ(one.status, all.status) << c.name;
		EXPECT_EQ(read("err"), err) << c.name;
		EXPECT_TRUE(read("out") == out) << c.name << ": the output differs";
		if (c.stdout_to == std::string("out")) {
			EXPECT_GT(out.size(), 1000000u) << c.name;
		}
	}
}

// A file system that fills midway, as a small tmpfs does, which only root
// may mount: the output on threads stops where the one-thread run's does,
// with the same message and status, the file holding a prefix of the
// output and nothing past it.
TEST_F(Faults, FileSystemFullMidway)
{
	if (geteuid() != 0 || shell("[ \"$(nproc)\" -ge 2 ] && taskset -c 0 true").status != 0)
		GTEST_SKIP() << "not root, or one processor, or no taskset";
	const std::string small = folder + "/small";
	ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
	if (shell("mount -t tmpfs -o size=1m tmpfs '" + small + "' 2>/dev/null").status != 0)
		GTEST_SKIP() << "no tmpfs may be mounted here";
	struct unmount_after {
		std::string path;
		~unmount_after() { shell("umount '" + path + "'"); }
	} unmount{small};
	const std::string numbers = balanced_numbers(6 << 20);
	reference_run whole = run_reference(reinterpret_cast<const unsigned char *>(numbers.data()), numbers.size());
	write("016.dat", numbers);
	std::string outs[2];
	for (int one : {0, 1}) {
		shell_result r = run_program(one ? "taskset -c 0" : "", ">small/out 2>err");
		std::string name = one ? "on one processor" : "on every processor";
		outs[one] = read("small/out");
		EXPECT_EQ(r.status, 2) << name;
		EXPECT_EQ(read("err"), "number_stack: write error: No space left on device\n") << name;
		EXPECT_GT(outs[one].size(), 500000u) << name;
		EXPECT_TRUE(whole.printed.compare(0, outs[one].size(), outs[one]) == 0) << name << ": not a prefix of the output";
		ASSERT_EQ(shell("rm '" + small + "/out'").status, 0);
	}
	EXPECT_EQ(outs[0].size(), outs[1].size());
}

// A reader that leaves before the output ends, while threads write it:
// the run ends as the one-thread run's does (by SIGPIPE, where the shell
// leaves it its default), with nothing on standard error.
TEST_F(Faults, ReaderLeavesEarly)
{
	if (shell("[ \"$(nproc)\" -ge 2 ] && taskset -c 0 true && command -v head >/dev/null").status != 0)
		GTEST_SKIP() << "one processor, or no taskset";
	write("016.dat", balanced_numbers(6 << 20));
	std::string status[2], out[2];
	for (int one : {0, 1}) {
		std::string runs = one ? "taskset -c 0 '" NUMBER_STACK_BINARY "'" : "'" NUMBER_STACK_BINARY "'";
		ASSERT_EQ(shell("cd '" + folder + "' && { " + runs + " 2>err; echo $? >status; } | head -c 1000000 >out").status, 0);
		status[one] = read("status");
		out[one] = read("out");
		EXPECT_EQ(read("err"), "") << (one ? "on one processor" : "on every processor");
	}
	EXPECT_EQ(status[0], status[1]);
	EXPECT_EQ(out[0].size(), 1000000u);
	EXPECT_TRUE(out[0] == out[1]);
}

// How a run under a limit may end: as the run without it, or, where even
// the one-thread run cannot have its memory, with one line and status 2
// after a prefix of the output.  Never with a signal.
void expect_whole_or_out_of_memory(const std::string &name, shell_result r, const std::string &out,
                                   const std::string &err, const std::string &whole_out,
                                   const std::string &whole_err, int whole_status)
{
	if (r.status == 2 && err == "number_stack: out of memory\n") {
		EXPECT_TRUE(whole_out.compare(0, out.size(), out) == 0) << name << ": the output is no prefix of the whole";
		return;
	}
	EXPECT_EQ(r.status, whole_status) << name;
	EXPECT_EQ(err, whole_err) << name;
	EXPECT_TRUE(out == whole_out) << name << ": the output is not whole";
}

// Big files that run on threads: to their end, and failing late, which
// hands the last chunk over to the one-thread run.
struct big_case {
	const char *name;
	std::string data;
};

std::vector<big_case> big_cases()
{
	const std::string numbers = balanced_numbers(6 << 20);
	return {{"to the end", numbers}, {"failing late", numbers + "\r\n  7 x"}};
}

// The address space limited from too little to load the program to
// plenty: below some limit the one-thread run cannot have its buffers,
// above it the threads find what they can.
TEST_F(Faults, AddressSpaceLimits)
{
#ifdef NUMBER_STACK_SANITIZED
	GTEST_SKIP() << "a sanitizer reserves more address space than any limit tried";
#endif
	if (shell("prlimit --as=1000000000 true 2>/dev/null").status != 0)
		GTEST_SKIP() << "no prlimit";
	std::vector<std::uint64_t> limits;
	for (std::uint64_t kib = 4096; kib < 20480; kib += 256)
		limits.push_back(kib * 1024);
	for (std::uint64_t mib : {24u, 32u, 64u})
		limits.push_back(mib << 20);
	for (const big_case &c : big_cases()) {
		write("016.dat", c.data);
		shell_result whole = run_program("", ">out 2>err");
		std::string whole_out = read("out"), whole_err = read("err");
		int loaded = 0, out_of_memory = 0, printed = 0;
		for (std::uint64_t limit : limits) {
			std::string name = std::string(c.name) + ", " + std::to_string(limit >> 10) + " KiB";
			shell_result r = run_program("prlimit --as=" + std::to_string(limit), ">out 2>err");
			std::string out = read("out"), err = read("err");
			// Too little to load the program and its libraries: the
			// dynamic loader says so in its own words and ends with 127,
			// a status the program never uses, before the program runs.
			if (r.status == 127 && out.empty() && err.rfind("number_stack: ", 0) != 0)
				continue;
			++loaded;
			out_of_memory += r.status == 2;
			printed += r.status == whole.status;
			expect_whole_or_out_of_memory(name, r, out, err, whole_out, whole_err, whole.status);
		}
		EXPECT_GT(out_of_memory, 0) << c.name << ": no limit left the program short of memory";
		EXPECT_GT(printed, 0) << c.name << ": no limit let the program run";
		EXPECT_GT(loaded, 0) << c.name;
	}
}

// Under a process limit, as an unprivileged user, worker threads cannot
// all start: the run goes on with those that did, or on one thread.
TEST_F(Faults, ProcessLimits)
{
	std::string as_user;
	if (!unprivileged(as_user))
		GTEST_SKIP() << "root, with no setpriv or no user nobody to run as";
	// The user writes its output here.
	ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
	if (shell("prlimit --nproc=1000 true 2>/dev/null").status != 0)
		GTEST_SKIP() << "no prlimit";
	ASSERT_EQ(shell("cp '" NUMBER_STACK_BINARY "' '" + folder + "/number_stack'").status, 0);
	for (const big_case &c : big_cases()) {
		write("016.dat", c.data);
		shell_result whole = run_program("", ">out 2>err");
		std::string whole_out = read("out"), whole_err = read("err");
		// As root, the user runs nothing else: one process is the
		// program alone, and each more lets one worker start.
		for (int processes : {1, 2, 3}) {
			std::string name = std::string(c.name) + ", " + std::to_string(processes) + " processes";
			// LeakSanitizer, where it is built in, needs a thread of its own.
			shell_result r = shell("cd '" + folder + "' && ASAN_OPTIONS=detect_leaks=0 prlimit --nproc=" +
			                       std::to_string(processes) +
			                       " " + as_user + "./number_stack >out 2>err");
			EXPECT_EQ(r.status, whole.status) << name;
			EXPECT_EQ(read("err"), whole_err) << name;
			EXPECT_TRUE(read("out") == whole_out) << name << ": the output is not whole";
		}
	}
}

// Threads and memory refused one at a time, where a limit cannot aim: the
// first, each one between, and the last.
TEST_F(Faults, ThreadsAndMemoryRefused)
{
#ifdef NUMBER_STACK_SANITIZED
	GTEST_SKIP() << "a sanitizer's malloc and pthread_create cannot be stood in for";
#endif
	const std::string shim = "env LD_PRELOAD='" IO_FAULTS_LIBRARY "' ";
	for (const big_case &c : big_cases()) {
		write("016.dat", c.data);
		shell_result whole = run_program(shim + "BIG_ALLOCATIONS_TO=count", ">out 2>err");
		std::string whole_out = read("out"), whole_err = read("err");
		int allocations = std::stoi(read("count"));
		// The data file's block, the output's buffer, and two for each of
		// at least three chunks in flight, besides the run time's own.
		ASSERT_GE(allocations, 8) << c.name;
		int out_of_memory = 0;
		for (int n = 1; n <= allocations; ++n) {
			std::string name = std::string(c.name) + ", allocation " + std::to_string(n) + " refused";
			shell_result r = run_program(shim + "BIG_ALLOCATION_FAILS=" + std::to_string(n), ">out 2>err");
			std::string err = read("err");
			out_of_memory += err == "number_stack: out of memory\n";
			expect_whole_or_out_of_memory(name, r, read("out"), err, whole_out, whole_err, whole.status);
		}
		// The data file's block: nothing runs without it.
		EXPECT_GT(out_of_memory, 0) << c.name;
		// A limit reached stays reached: every allocation from the Nth on
		// is refused, so that a run that needs one more must say so.
		for (int n = 1; n <= allocations; ++n) {
			std::string name = std::string(c.name) + ", every allocation from number " + std::to_string(n) + " refused";
			shell_result r = run_program(shim + "BIG_ALLOCATIONS_FAIL_FROM=" + std::to_string(n), ">out 2>err");
			expect_whole_or_out_of_memory(name, r, read("out"), read("err"), whole_out, whole_err, whole.status);
		}
		for (int n = 1; n <= 3; ++n) {
			std::string name = std::string(c.name) + ", threads refused from the " + std::to_string(n) + "th";
			shell_result r = run_program(shim + "THREADS_FAIL_FROM=" + std::to_string(n), ">out 2>err");
			EXPECT_EQ(r.status, whole.status) << name;
			EXPECT_EQ(read("err"), whole_err) << name;
			EXPECT_TRUE(read("out") == whole_out) << name << ": the output is not whole";
		}
	}
}

// However many processors the program sees, its memory stays within the
// bound the manual page states, 8 MiB and 2.5 MiB for each processor, and
// it prints what one thread does.  The peak is measured with the output
// going to the null device, where a worker runs on every processor; past
// the file's chunks (65 here) no more start, so the memory stops growing.
// The peak, as /usr/bin/time measures it, takes in the program's code and
// libraries.
TEST_F(Faults, MemoryOnManyProcessors)
{
#ifdef NUMBER_STACK_SANITIZED
	GTEST_SKIP() << "a sanitizer's own memory would be measured too";
#endif
	if (shell("/usr/bin/time -f %M true 2>/dev/null").status != 0)
		GTEST_SKIP() << "no /usr/bin/time";
	write("016.dat", balanced_numbers(32 << 20));
	const std::string shim = "env LD_PRELOAD='" IO_FAULTS_LIBRARY "' ";
	shell_result whole = run_program(shim + "PROCESSORS=1", ">whole 2>err");
	ASSERT_EQ(whole.status, 0);
	std::string whole_out = read("whole");
	long peak_at_64 = 0;
	for (int processors : {2, 16, 64, 256}) {
		std::string name = std::to_string(processors) + " processors";
		std::string seen = shim + "PROCESSORS=" + std::to_string(processors);
		shell_result r = run_program(seen, ">out 2>err");
		EXPECT_EQ(r.status, 0) << name;
		EXPECT_EQ(read("err"), "") << name;
		EXPECT_TRUE(read("out") == whole_out) << name << ": the output is not one thread's";
		r = run_program(seen + " /usr/bin/time -f %M -o peak", ">/dev/null 2>err");
		EXPECT_EQ(r.status, 0) << name;
		long peak = std::stol(read("peak"));
		EXPECT_LE(peak, 8 * 1024 + processors * 2560L) << name << ": peak resident memory, KiB";
		if (processors == 64)
			peak_at_64 = peak;
		else if (processors == 256) {
			EXPECT_LE(peak, peak_at_64 + 1024) << name << ": more memory than 64 processors take, KiB";
		}
	}
}

// As many workers as the processors where the output goes to the null
// device, and no more than the writes can use anywhere else: eight, to a
// file or a pipe.  Counted as the threads the program starts.
TEST_F(Faults, WorkersForTheOutput)
{
#ifdef NUMBER_STACK_SANITIZED
	GTEST_SKIP() << "a sanitizer starts threads of its own, and cannot run under a tracer";
#endif
	if (!can_trace())
		GTEST_SKIP() << "strace cannot trace here";
	write("016.dat", balanced_numbers(32 << 20));
	const std::string shim = "env LD_PRELOAD='" IO_FAULTS_LIBRARY "' PROCESSORS=16 ";
	struct {
		const char *to;
		int threads;
	} cases[] = {{">/dev/null", 16}, {">out", 8}, {"| cat >out", 8}};
	for (const auto &c : cases) {
		shell_result r = run_program(shim + "strace -f -o trace -e trace=clone,clone3", std::string(c.to));
		EXPECT_EQ(r.status, 0) << c.to;
		int threads = 0;
		std::istringstream trace(read("trace"));
		for (std::string line; std::getline(trace, line);)
			threads += line.find("clone") != std::string::npos && line.find("unfinished") == std::string::npos &&
			           line.find(") = ") != std::string::npos;
		EXPECT_EQ(threads, c.threads) << c.to;
	}
}

// 200 MiB of one number's digits: read in constant memory, reduced as
// every number is.  10^k is 0 modulo 2^32 for k >= 32, so the number is 7.
// The peak memory is that of a number a tenth as long, as /usr/bin/time
// measures the program alone: the resident memory of a process forked
// from this one would count this one's too.
TEST_F(Faults, HugeNumber)
{
	if (shell("/usr/bin/time -f %M true 2>/dev/null").status != 0)
		GTEST_SKIP() << "no /usr/bin/time";
	long peak_kib[2] = {};
	for (int mebibytes : {20, 200}) {
		{
			std::ofstream file(folder + "/016.dat", std::ios::binary);
			file << "9 1";
			std::string zeros(1 << 20, '0');
			for (int i = 0; i < mebibytes; ++i)
				file << zeros;
			file << "7 0 0\n";
		}
		shell_result r = run_program("/usr/bin/time -f %M -o peak", ">out 2>err");
		EXPECT_EQ(r.status, 0) << mebibytes << " MiB";
		EXPECT_EQ(read("out"), "7\r\n9\r\n") << mebibytes << " MiB";
		EXPECT_EQ(read("err"), "") << mebibytes << " MiB";
		peak_kib[mebibytes == 200] = std::stol(read("peak"));
	}
	EXPECT_LT(peak_kib[1] - peak_kib[0], 1024) << "peak resident memory, KiB: " << peak_kib[0] << " and " << peak_kib[1];
}

} // namespace
