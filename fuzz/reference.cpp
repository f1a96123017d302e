#include "reference.h"

namespace {

struct reference_file {
	const unsigned char *data;
	std::size_t size;
	std::size_t next = 0;
	bool at_end = false;
	// The position of the byte that get() returns next.
	std::uint64_t line = 1;
	std::uint64_t column = 1;
	// One byte of push-back, with the position it came from.
	int pushed = -1;
	std::uint64_t pushed_line = 0, pushed_column = 0;
	// The position of the byte get() returned last.
	std::uint64_t last_line = 0, last_column = 0;
};

// The next byte of the data, or -1 at its end (which sets at_end).  CRs
// are dropped; 0x1A ends the data.
int get(reference_file &f)
{
	if (f.pushed >= 0) {
		int c = f.pushed;
		f.pushed = -1;
		f.last_line = f.pushed_line;
		f.last_column = f.pushed_column;
		return c;
	}
	for (;;) {
		if (f.next == f.size || f.data[f.next] == 0x1a) {
			f.at_end = true;
			return -1;
		}
		unsigned char c = f.data[f.next++];
		if (c == '\r')
			continue;
		f.last_line = f.line;
		f.last_column = f.column;
		if (c == '\n') {
			++f.line;
			f.column = 1;
		} else {
			++f.column;
		}
		return c;
	}
}

void unget(reference_file &f, int c)
{
	if (c < 0)
		return;
	f.pushed = c;
	f.pushed_line = f.last_line;
	f.pushed_column = f.last_column;
}

bool is_white(int c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

struct step {
	bool converted = false;
	bool unexpected = false;
	std::int32_t value = 0;
	std::uint64_t line = 0, column = 0; // where the number or byte begins
	unsigned char byte = 0;
};

step read_step(reference_file &f)
{
	step s;
	int c = get(f);
	while (is_white(c))
		c = get(f);
	if (c < 0)
		return s;
	s.line = f.last_line;
	s.column = f.last_column;
	bool sign = c == '+' || c == '-';
	bool negative = c == '-';
	if (!sign && !is_digit(c)) {
		unget(f, c);
		s.unexpected = true;
		s.byte = static_cast<unsigned char>(c);
		return s;
	}
	if (sign)
		c = get(f);
	std::uint32_t value = 0;
	bool any = false;
	while (is_digit(c)) {
		value = value * 10 + static_cast<std::uint32_t>(c - '0');
		any = true;
		c = get(f);
	}
	unget(f, c);
	if (!any)
		return s;
	if (!f.at_end) {
		c = get(f);
		while (is_white(c))
			c = get(f);
		unget(f, c);
	}
	s.converted = true;
	s.value = static_cast<std::int32_t>(negative ? 0u - value : value);
	return s;
}

// The line that reports the run's error, written out from the rules of
// the messages rather than with the program's formatting.
std::string message_of(const reference_run &run)
{
	std::string text = "number_stack: 016.dat:" + std::to_string(run.line) + ":" +
	                   std::to_string(run.column) + ": ";
	if (run.error == "empty")
		return text + "nothing to pop: the stack is empty\n";
	if (run.error == "full")
		return text + "cannot push " + std::to_string(run.number) +
		       ": the stack is full (10 numbers)\n";
	unsigned char c = run.byte;
	if (c > ' ' && c < 0x7f)
		return text + "unexpected character '" + static_cast<char>(c) + "'\n";
	const char hex[] = "0123456789ABCDEF";
	return text + "unexpected byte 0x" + hex[c >> 4] + hex[c & 15] + "\n";
}

reference_run failed(reference_run run, const char *error)
{
	run.error = error;
	run.message = message_of(run);
	return run;
}

} // namespace

reference_run run_reference(const unsigned char *data, std::size_t size)
{
	reference_file f{data, size};
	if (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
		f.next = 3;
	reference_run run;
	std::int32_t stack[10];
	int top = 0;
	while (!f.at_end) {
		step s = read_step(f);
		run.line = s.line;
		run.column = s.column;
		if (s.unexpected) {
			run.byte = s.byte;
			return failed(run, "unexpected");
		}
		if (!s.converted)
			continue;
		if (s.value != 0) {
			if (top == 10) {
				run.number = s.value;
				return failed(run, "full");
			}
			stack[top++] = s.value;
		} else {
			if (top == 0)
				return failed(run, "empty");
			run.printed += std::to_string(stack[--top]) + "\r\n";
		}
	}
	run.line = run.column = 0;
	return run;
}
