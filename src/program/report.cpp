// The messages and exit statuses of failed runs.
#include "program.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "../platform/error_text.h"

namespace {

constexpr const char PROGRAM_NAME[] = "number_stack";

// Appends to the line as printf would; a line cut at MESSAGE_SIZE still
// ends in LF.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void append(message &m, const char *format, ...)
{
	std::va_list arguments;
	va_start(arguments, format);
	int n = std::vsnprintf(m.text + m.length, MESSAGE_SIZE - m.length, format, arguments);
	va_end(arguments);
	if (n > 0)
		m.length = std::min(m.length + static_cast<std::size_t>(n), MESSAGE_SIZE - 1);
}

void at(message &m, const run_outcome &o)
{
	append(m, "%s: %s:%" PRIu64 ":%" PRIu64 ": ", PROGRAM_NAME, DATA_FILE_NAME, o.where.line,
	       o.where.column);
}

} // namespace

message describe(const run_outcome &o)
{
	message m;
	switch (o.kind) {
	case failure::none:
		return m;
	case failure::cannot_open:
		append(m, "%s: cannot open %s: %s", PROGRAM_NAME, DATA_FILE_NAME, error_text(o.error_code));
		break;
	case failure::cannot_read:
		append(m, "%s: cannot read %s: %s", PROGRAM_NAME, DATA_FILE_NAME, error_text(o.error_code));
		break;
	case failure::write_error:
		append(m, "%s: write error: %s", PROGRAM_NAME, error_text(o.error_code));
		break;
	case failure::out_of_memory:
		append(m, "%s: out of memory", PROGRAM_NAME);
		break;
	case failure::unexpected_byte:
		at(m, o);
		if (o.byte >= 0x21 && o.byte <= 0x7e)
			append(m, "unexpected character '%c'", o.byte);
		else
			append(m, "unexpected byte 0x%02X", o.byte);
		break;
	case failure::nothing_to_pop:
		at(m, o);
		append(m, "nothing to pop: the stack is empty");
		break;
	case failure::stack_full:
		at(m, o);
		append(m, "cannot push %" PRId32 ": the stack is full (%d numbers)", o.number,
		       NUMBER_STACK_CAPACITY);
		break;
	}
	append(m, "\n");
	return m;
}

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
	case failure::out_of_memory:
		break;
	}
	return 2;
}
