// An output for the tests whose bytes go where the program's go, to a
// descriptor, here a temporary file's, and can be read back.
#ifndef NUMBER_STACK_CAPTURED_OUTPUT_H
#define NUMBER_STACK_CAPTURED_OUTPUT_H

#include <cstdio>
#include <string>

#include "number_stack/output.h"

struct captured_output {
	std::FILE *file = std::tmpfile();
	output out;

	captured_output()
	{
#ifdef _WIN32
		out.fd = file ? _fileno(file) : OUTPUT_KEPT;
#else
		out.fd = file ? fileno(file) : OUTPUT_KEPT;
#endif
	}
	captured_output(const captured_output &) = delete;
	captured_output &operator=(const captured_output &) = delete;
	~captured_output()
	{
		if (file)
			std::fclose(file);
	}

	// Everything written so far.  Writes after it go on at the end.
	std::string text()
	{
		std::string bytes;
		if (!file)
			return "no temporary file";
		std::rewind(file);
		char piece[65536];
		for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, file)) > 0;)
			bytes.append(piece, n);
		return bytes;
	}
};

#endif
