// Names for the tests' temporary files and folders that no other run uses,
// even of the same tests at once (two presets, a shared Wine prefix).
#ifndef NUMBER_STACK_TEMP_PATH_H
#define NUMBER_STACK_TEMP_PATH_H

#include <atomic>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

// STEM.PID.N in the system's temporary folder, N counting this process's
// names.
inline std::filesystem::path unique_temp_path(const char *stem)
{
	static std::atomic<unsigned> made{0};
#ifdef _WIN32
	long pid = _getpid();
#else
	long pid = getpid();
#endif
	return std::filesystem::temp_directory_path() /
	       (std::string(stem) + "." + std::to_string(pid) + "." + std::to_string(made++));
}

#endif
