// The run on threads really runs there: on big clean data the workers
// settle every chunk and nothing is handed over to the one-thread run; a
// chunk that fails is handed over, and only it.  The output alone could
// not tell: a hand-over prints the same, only slower.
#include <gtest/gtest.h>

#include <string>

#include "balanced_numbers.h"
#include "number_stack/number_stack.h"
#include "parallel_run/parallel_run.h"

namespace {

constexpr std::size_t CHUNK = 16 * 1024;
constexpr std::size_t CHUNKS = 40;

// Balanced numbers up to about the middle of chunk `k`, the bytes that
// stand there, and white space to about the middle of the last chunk.
std::string with_at(std::size_t k, const std::string &bytes)
{
	std::string data = balanced_numbers(k * CHUNK + CHUNK / 2) + bytes;
	data.resize(CHUNKS * CHUNK - CHUNK / 2, ' ');
	return data;
}

struct chunks_case {
	const char *name;
	std::string data;
	bool handed_over;
	std::uint64_t settled; // chunks
};

const chunks_case CHUNKS_CASES[] = {
    {"clean", with_at(0, ""), false, CHUNKS},
    {"an unexpected byte late", with_at(30, "x"), true, 30},
    {"an empty stack late", with_at(33, "0 0 0 0 0 0 0 0 0 0 0 "), true, 33},
    {"a number longer than a cut is looked for", with_at(20, std::string(100000, '7')), true, 20},
};

TEST(ParallelRun, WorkersSettleAllTheyCan)
{
	for (const chunks_case &c : CHUNKS_CASES) {
		data_file expected_file = open_data_bytes(c.data.data(), c.data.size());
		std::string expected;
		output expected_out;
		expected_out.capture = &expected;
		run_outcome one_thread = replay(expected_file, expected_out);
		for (unsigned threads : {1u, 2u, 4u}) {
			std::string name = std::string(c.name) + ", " + std::to_string(threads) + " threads";
			data_file f = open_data_bytes(c.data.data(), c.data.size());
			std::string printed;
			output out;
			out.capture = &printed;
			parallel_settings settings;
			settings.threads = threads;
			settings.chunk_size = CHUNK;
			parallel_report report;
			settings.report = &report;
			run_outcome outcome = replay_parallel(f, out, settings);
			EXPECT_EQ(report.workers, threads) << name;
			EXPECT_EQ(report.handed_over, c.handed_over) << name;
			EXPECT_EQ(report.chunks_settled, c.settled) << name;
			if (c.handed_over) {
				EXPECT_EQ(report.hand_over_chunk, c.settled) << name;
			}
			EXPECT_TRUE(printed == expected) << name << ": the output is not the one-thread run's";
			EXPECT_EQ(outcome.kind, one_thread.kind) << name;
		}
	}
}

// A crew's workers serve one run after another, as the fuzzer's do.
TEST(ParallelRun, CrewServesManyRuns)
{
	worker_crew *crew = start_crew(2);
	ASSERT_NE(crew, nullptr);
	for (const chunks_case &c : CHUNKS_CASES) {
		for (std::size_t chunk_size : {1000u, 16384u}) {
			data_file expected_file = open_data_bytes(c.data.data(), c.data.size());
			std::string expected;
			output expected_out;
			expected_out.capture = &expected;
			run_outcome one_thread = replay(expected_file, expected_out);
			data_file f = open_data_bytes(c.data.data(), c.data.size());
			std::string printed;
			output out;
			out.capture = &printed;
			parallel_settings settings;
			settings.threads = 2;
			settings.chunk_size = chunk_size;
			parallel_report report;
			settings.report = &report;
			run_outcome outcome = replay_parallel(f, out, settings, crew);
			std::string name = std::string(c.name) + ", chunks of " + std::to_string(chunk_size);
			EXPECT_EQ(report.workers, 2u) << name;
			EXPECT_GT(report.chunks_settled, 0u) << name;
			EXPECT_TRUE(printed == expected) << name << ": the output is not the one-thread run's";
			EXPECT_EQ(outcome.kind, one_thread.kind) << name;
		}
	}
	stop_crew(crew);
}

} // namespace
