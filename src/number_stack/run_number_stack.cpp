#include "number_stack.h"

#include "../parallel_run/parallel_run.h"
#include "../platform/system_io.h"

int run_number_stack()
{
	use_binary_standard_streams();
	data_file file = open_data_file();
	output out;
	run_outcome outcome = replay_parallel(file, out, default_parallel_settings());
	std::string message = describe(outcome);
	// Best effort: if standard error fails too, the status still tells.
	if (!message.empty())
		(void)write_some(2, message.data(), message.size());
	return exit_status(outcome);
}
