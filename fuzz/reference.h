// A deliberately simple reading of the data-file rules, to check the fast
// reader against: one byte at a time, one byte of push-back, the end of
// the data as a flag.  Nothing here is shared with the program's reader.
#ifndef NUMBER_STACK_REFERENCE_H
#define NUMBER_STACK_REFERENCE_H

#include <cstddef>
#include <cstdint>
#include <string>

struct reference_run {
	std::string printed;        // every popped number, "%d\r\n"
	std::string error;          // "", "unexpected", "empty" or "full"
	std::uint64_t line = 0;     // where the error stands
	std::uint64_t column = 0;
	unsigned char byte = 0;     // the unexpected byte
	std::int32_t number = 0;    // the number that could not be pushed
	std::string message;        // the line on standard error, with its LF
};

reference_run run_reference(const unsigned char *data, std::size_t size);

#endif
