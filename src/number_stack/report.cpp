// The messages and exit statuses of failed runs.
#include "number_stack.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char PROGRAM_NAME[] = "number_stack";

std::string at(const run_outcome &o)
{
	return std::string(PROGRAM_NAME) + ": " + DATA_FILE_NAME + ":" +
	       std::to_string(o.where.line) + ":" + std::to_string(o.where.column) + ": ";
}

// Takes the code kept in the outcome, not errno, which later calls may have changed.
std::string system_error(const char *what, int error_code)
{
	return std::string(PROGRAM_NAME) + ": " + what + ": " + std::strerror(error_code);
}

std::string byte_text(unsigned char byte)
{
	char text[32];
	// The range is visible ASCII: a space (0x20) or a control byte would not show between quotes,
	// so 0x07 prints as 0x07.
	if (byte >= 0x21 && byte <= 0x7e)
		std::snprintf(text, sizeof text, "unexpected character '%c'", byte);
	else
		std::snprintf(text, sizeof text, "unexpected byte 0x%02X", byte);
	return text;
}

} // namespace

std::string describe(const run_outcome &o)
{
	std::string line;
	switch (o.kind) {
	case failure::none:
		// Empty, without the newline, so that the caller writes nothing.
		return line;
	case failure::cannot_open:
		line = system_error((std::string("cannot open ") + DATA_FILE_NAME).c_str(), o.error_code);
		break;
	case failure::cannot_read:
		line = system_error((std::string("cannot read ") + DATA_FILE_NAME).c_str(), o.error_code);
		break;
	case failure::write_error:
		line = system_error("write error", o.error_code);
		break;
	case failure::unexpected_byte:
		line = at(o) + byte_text(o.byte);
		break;
	case failure::nothing_to_pop:
		line = at(o) + "nothing to pop: the stack is empty";
		break;
	case failure::stack_full:
		line = at(o) + "cannot push " + std::to_string(o.number) +
		       ": the stack is full (" + std::to_string(NUMBER_STACK_CAPACITY) + " numbers)";
		break;
	}
	return line + "\n";
}

// Status 1 blames the data's contents, 2 the opening, reading or writing.
int exit_status(const run_outcome &o)
{
	switch (o.kind) {
	case failure::none:
		return 0;
	case failure::unexpected_byte:
	case failure::nothing_to_pop:
	case failure::stack_full:
		return 1;
	case failure::cannot_open:
	case failure::cannot_read:
	case failure::write_error:
		break;
	}
	return 2;
}
