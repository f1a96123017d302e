// An output for the tests whose bytes go where the program's go, to a
// descriptor, here a temporary file's, and can be read back.  The file is
// made in the temporary folder, not where tmpfile() would put it on
// Windows (the drive's root, which a user may not write).
#ifndef NUMBER_STACK_CAPTURED_OUTPUT_H
#define NUMBER_STACK_CAPTURED_OUTPUT_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "output/output.h"
#include "temp_path.h"

struct captured_output {
	std::filesystem::path path = unique_temp_path("number_stack_output");
	std::FILE *file = std::fopen(path.string().c_str(), "w+b");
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
		std::error_code ignored;
		std::filesystem::remove(path, ignored);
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
