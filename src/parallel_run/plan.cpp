#include "plan.h"

#include <algorithm>

#include "../platform/system_io.h"

parallel_settings default_parallel_settings()
{
	parallel_settings settings;
	unsigned processors = usable_processors();
	if (!is_null_device(1))
		processors = std::min(processors, WRITTEN_OUTPUT_WORKERS);
	settings.threads = processors >= 2 ? processors : 0;
	settings.chunk_size = DEFAULT_CHUNK_SIZE;
	settings.memory_budget = std::size_t{settings.threads} * MEMORY_A_WORKER;
	settings.smallest_file = 4 * 1024 * 1024;
	return settings;
}

run_plan plan_run(const parallel_settings &settings, std::uint64_t size)
{
	run_plan plan{settings.threads, settings.chunk_size};
	if (settings.memory_budget != 0) {
		// What a slot takes beyond twice its chunk, from a source longer.
		const std::size_t fixed = slot_bytes(0, CUT_SEARCH);
		std::size_t each = settings.memory_budget / slots_for(plan.workers);
		std::size_t fits = each > fixed ? (each - fixed) / 2 : 0;
		std::size_t smallest = std::max<std::size_t>(settings.chunk_size / 4, 1);
		plan.chunk_size = std::clamp(fits, smallest, settings.chunk_size);
		std::size_t slots = settings.memory_budget / slot_bytes(plan.chunk_size, size);
		if (slots < slots_for(1))
			plan.workers = 0;
		else if (slots < slots_for(plan.workers))
			plan.workers = static_cast<unsigned>(slots / 2);
	}
	std::uint64_t chunks = size / plan.chunk_size + 1;
	plan.workers = static_cast<unsigned>(std::min<std::uint64_t>(plan.workers, chunks));
	return plan;
}
