// number_stack with the settings that the program chooses for itself set
// by hand, for the benchmark: the worker threads, the chunk size and the
// classifier's path.  Runs ./016.dat to standard output as the program
// does, then reports on standard error the seconds of the whole run and of
// its ordered pass, the workers that ran, the chunks they settled, whether
// the one-thread run took over, the chunks' size and memory, which the
// program's budget may have made smaller than asked, and the windows taken
// as one step.
//
//   settings_run THREADS [CHUNK_KIB [PATH]]
//   settings_run --paths
//   settings_run --chosen
//
// THREADS 0 is the one-thread run; PATH is one of the paths this build
// has, which --paths lists, one a line; --chosen prints the processor's
// maker, family and model, and the path the program takes on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "run/run.h"
#include "program/program.h"
#include "parallel_run/parallel_run.h"
#include "paths/paths.h"
#include "platform/system_io.h"

int main(int argc, char **argv)
{
	if (argc == 2 && std::strcmp(argv[1], "--paths") == 0) {
		for (byte_class_path path : BYTE_CLASS_PATHS)
			std::printf("%s\n", byte_class_path_name(path));
		return 0;
	}
	if (argc == 2 && std::strcmp(argv[1], "--chosen") == 0) {
		const processor &cpu = this_processor();
		const char *VENDORS[] = {"other", "intel", "amd", "hygon"};
		std::printf("%s family 0x%x model 0x%x: %s\n", VENDORS[static_cast<int>(cpu.vendor)], cpu.family, cpu.model,
		            byte_class_path_name(fastest_byte_class_path()));
		return 0;
	}
	if (argc < 2) {
		std::fprintf(stderr, "usage: settings_run THREADS [CHUNK_KIB [PATH]]\n       settings_run --paths | --chosen\n");
		return 2;
	}
	parallel_settings settings = default_parallel_settings();
	settings.threads = static_cast<unsigned>(std::atoi(argv[1]));
	if (argc > 2)
		settings.chunk_size = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10)) * 1024;
	if (argc > 3) {
		bool known = false;
		for (byte_class_path path : BYTE_CLASS_PATHS) {
			if (std::strcmp(argv[3], byte_class_path_name(path)) == 0) {
				settings.path = path;
				known = true;
			}
		}
		if (!known) {
			std::fprintf(stderr, "settings_run: no path %s in this build; it has:", argv[3]);
			for (byte_class_path path : BYTE_CLASS_PATHS)
				std::fprintf(stderr, " %s", byte_class_path_name(path));
			std::fprintf(stderr, "\n");
			return 2;
		}
		if (!byte_class_path_supported(settings.path)) {
			std::fprintf(stderr, "settings_run: this processor has no %s\n", argv[3]);
			return 2;
		}
	}
	parallel_report report;
	settings.report = &report;
	widen_pipe(1);
	data_file file = open_data_file();
	output out;
	run_outcome outcome = replay_parallel(file, out, settings);
	message line = describe(outcome);
	std::fprintf(stderr, "%.*s%.6f %.6f workers %u settled %llu handed_over %d chunk_kib %zu chunk_memory_kib %zu "
	             "whole_windows %llu\n",
	             static_cast<int>(line.length), line.text, report.total_seconds, report.ordered_seconds,
	             report.workers, static_cast<unsigned long long>(report.chunks_settled), report.handed_over,
	             report.chunk_size / 1024, report.chunk_memory / 1024,
	             static_cast<unsigned long long>(report.whole_windows));
	return exit_status(outcome);
}
