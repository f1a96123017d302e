#include "program.h"

#include "../parallel_run/parallel_run.h"
#include "../platform/system_io.h"

int run_number_stack()
{
	use_binary_standard_streams();
	widen_pipe(1);
	data_file file = open_data_file();
	output out;
	run_outcome outcome = replay_parallel(file, out, default_parallel_settings());
	message line = describe(outcome);
	// Best effort: if standard error fails too, even with its reader gone,
	// the status still tells.
	if (line.length > 0) {
		ignore_broken_pipes();
		(void)write_some(2, line.text, line.length);
	}
	return exit_status(outcome);
}
