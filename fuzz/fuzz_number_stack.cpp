// Differential fuzz targets: the whole run over arbitrary bytes, read in
// blocks of a size that the input chooses, against the reference
// reading of the rules.  Any difference in the printed bytes, the error,
// its line:column or number, or the text of its message, aborts.
//
// Built twice: with FUZZ_ON_THREADS 0 every input runs on one thread, at
// tens of thousands a second; with 1 every input runs in chunks on worker
// threads, whose extra work per input halves that.  Each target keeps to
// its own speed, and both read the same inputs.
//
// The input's first byte chooses the block size, its second the path that
// classifies bytes and the threads, its third the chunk size; the rest is
// the file.  Most choices give the fastest path this processor has, and
// blocks and chunks that hold whole windows, where the most intricate
// code runs; the rest give tiny blocks and chunks, where every boundary
// falls somewhere new, and every other path.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run/run.h"
#include "paths/paths.h"
#include "program/program.h"
#include "parallel_run/parallel_run.h"
#include "fuzz_target.h"
#include "reference.h"

namespace {

// The windows taken as one step, by the path that took them.
std::uint64_t windows_taken[BYTE_CLASS_PATH_COUNT];

std::size_t block_size_for(unsigned char choice)
{
	if (choice < 64)
		return 1 + choice % 24;
	return 64 + static_cast<std::size_t>(choice - 64) * 21;
}

// On threads, 1 to 4 of them, on chunks of 64 bytes to 1.6 KB, which hold
// whole windows, or of 1 to 16, where every cut falls somewhere new.  Half
// the choices of path give the one this processor would take; the others
// one of the build's paths in turn, the portable one where the processor
// lacks it.  (The corpus's replay runs every input on every path.)
parallel_settings settings_for(unsigned char path_and_threads, unsigned char chunk)
{
	parallel_settings settings;
	unsigned choice = path_and_threads % 16;
	settings.path = choice >= 8 ? BYTE_CLASS_PATHS[(choice - 8) % BYTE_CLASS_PATHS.size()] : fastest_byte_class_path();
	if (!FUZZ_ON_THREADS)
		return settings;
	settings.threads = 1 + (path_and_threads >> 4) % 4;
	settings.chunk_size = chunk < 64 ? 1 + chunk % 16 : 64 + (chunk - 64u) * 8;
	return settings;
}

// Workers started once for all inputs: starting them for each would cost
// a run on threads a hundred times its work.  Null for none, or where the
// system refuses them: the run then starts its own or runs on one thread.
worker_crew *crew_of(unsigned threads)
{
	static worker_crew *crews[5] = {};
	if (threads == 0 || threads > 4)
		return nullptr;
	if (!crews[threads])
		crews[threads] = start_crew(threads);
	return crews[threads];
}

const char *kind_name(failure kind)
{
	switch (kind) {
	case failure::none:
		return "";
	case failure::unexpected_byte:
		return "unexpected";
	case failure::nothing_to_pop:
		return "empty";
	case failure::stack_full:
		return "full";
	default:
		return "system";
	}
}

[[noreturn]] void differ(const char *what, const std::string &ours, const std::string &reference)
{
	std::fprintf(stderr, "number_stack and the reference differ in %s:\n  ours:      %s\n  reference: %s\n",
	             what, ours.c_str(), reference.c_str());
	std::abort();
}

} // namespace

unsigned corpus_paths()
{
	return static_cast<unsigned>(BYTE_CLASS_PATHS.size());
}

const char *corpus_path_name(unsigned i)
{
	return byte_class_path_name(BYTE_CLASS_PATHS[i]);
}

bool corpus_path_runs_here(unsigned i)
{
	return byte_class_path_supported(BYTE_CLASS_PATHS[i]);
}

bool corpus_path_takes_windows(unsigned i)
{
	return takes_whole_windows(BYTE_CLASS_PATHS[i]);
}

std::uint64_t whole_windows_taken(unsigned i)
{
	return windows_taken[static_cast<unsigned>(BYTE_CLASS_PATHS[i])];
}

namespace {

// The whole run of an input, on the path it chooses or on `path`, held to
// the reference; aborts where they differ.
void run_input(const std::uint8_t *input, std::size_t size, const byte_class_path *path)
{
	if (size < 3)
		return;
	const unsigned char *bytes = input + 3;
	std::size_t length = size - 3;

	data_file file = open_data_bytes(bytes, length, block_size_for(input[0]));
	// The output kept in one buffer for all runs, big enough for every
	// line a run of this input could print: a pop's line is at most 13
	// bytes, and takes at least two bytes of the input.
	static output out;
	out.fd = OUTPUT_KEPT;
	out.used = 0;
	out.error_code = 0;
	std::size_t room = std::max(OUTPUT_BUFFER_SIZE, 7 * length);
	if (out.buffer.size() < room && !allocate(out.buffer, room))
		return;
	parallel_settings settings = settings_for(input[1], input[2]);
	if (path)
		settings.path = *path;
	parallel_report report;
	settings.report = &report;
	run_outcome ours = replay_parallel(file, out, settings, crew_of(settings.threads));
	windows_taken[static_cast<unsigned>(settings.path)] += report.whole_windows;
	std::string printed(out.buffer.data(), out.used);
	reference_run expected = run_reference(bytes, length);

	if (printed != expected.printed)
		differ("the printed bytes", printed, expected.printed);
	if (kind_name(ours.kind) != expected.error)
		differ("how the run ended", kind_name(ours.kind), expected.error);
	if (ours.kind == failure::none)
		return;
	std::string where = std::to_string(ours.where.line) + ":" + std::to_string(ours.where.column);
	std::string expected_where = std::to_string(expected.line) + ":" + std::to_string(expected.column);
	if (where != expected_where)
		differ("where the run stopped", where, expected_where);
	if (ours.byte != expected.byte || ours.number != expected.number)
		differ("the byte or number reported",
		       std::to_string(ours.byte) + " " + std::to_string(ours.number),
		       std::to_string(expected.byte) + " " + std::to_string(expected.number));
	std::string message(describe(ours));
	if (message != expected.message)
		differ("the message", message, expected.message);
}

} // namespace

void replay_on_path(unsigned i, const std::uint8_t *input, std::size_t size)
{
	run_input(input, size, &BYTE_CLASS_PATHS[i]);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size)
{
	run_input(input, size, nullptr);
	return 0;
}
