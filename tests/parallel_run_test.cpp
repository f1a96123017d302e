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

// A run's printed bytes and how it ended.
struct run_result {
	std::string printed;
	failure kind;
};

run_result one_thread(const std::string &data)
{
	data_file f = open_data_bytes(data.data(), data.size());
	run_result r;
	output out;
	out.capture = &r.printed;
	r.kind = replay(f, out).kind;
	return r;
}

run_result on_threads(const std::string &data, unsigned threads, std::size_t chunk_size,
                      parallel_report &report, worker_crew *crew = nullptr)
{
	data_file f = open_data_bytes(data.data(), data.size());
	run_result r;
	output out;
	out.capture = &r.printed;
	parallel_settings settings;
	settings.threads = threads;
	settings.chunk_size = chunk_size;
	settings.report = &report;
	r.kind = replay_parallel(f, out, settings, crew).kind;
	return r;
}

TEST(ParallelRun, WorkersSettleAllTheyCan)
{
	for (const chunks_case &c : CHUNKS_CASES) {
		run_result expected = one_thread(c.data);
		for (unsigned threads : {1u, 2u, 4u}) {
			std::string name = std::string(c.name) + ", " + std::to_string(threads) + " threads";
			parallel_report report;
			run_result got = on_threads(c.data, threads, CHUNK, report);
			EXPECT_EQ(report.workers, threads) << name;
			EXPECT_EQ(report.handed_over, c.handed_over) << name;
			EXPECT_EQ(report.chunks_settled, c.settled) << name;
			if (c.handed_over) {
				EXPECT_EQ(report.hand_over_chunk, c.settled) << name;
			}
			EXPECT_TRUE(got.printed == expected.printed) << name << ": the output is not the one-thread run's";
			EXPECT_EQ(got.kind, expected.kind) << name;
		}
	}
}

// Many more workers than processors, and a budget for the chunks'
// memory: chunks shrink to a quarter, then fewer workers run, never more
// than the chunks; the chunks still all settle, in the memory allowed.
TEST(ParallelRun, WorkersWithinABudget)
{
	const std::string clean = with_at(0, "");
	const std::size_t KIB = 1024;
	struct {
		unsigned threads;
		std::size_t budget;
		unsigned workers;
		std::size_t chunk_size;
	} cases[] = {
	    {16, 0, 16, CHUNK},           // no budget: as asked
	    {64, 0, CHUNKS, CHUNK},       // no more workers than chunks
	    {2, 8192 * KIB, 2, CHUNK},    // room to spare: as asked
	    {4, 1280 * KIB, 4, 13 * KIB}, // smaller chunks
	    {16, 2048 * KIB, 7, CHUNK / 4}, // the smallest chunks, and fewer workers
	    {256, 2048 * KIB, 7, CHUNK / 4},
	    {4, 300 * KIB, 0, 0},         // not even one worker's slots: one thread
	};
	run_result expected = one_thread(clean);
	for (const auto &c : cases) {
		std::string name = std::to_string(c.threads) + " threads in " + std::to_string(c.budget / KIB) + " KiB";
		data_file f = open_data_bytes(clean.data(), clean.size());
		run_result got;
		output out;
		out.capture = &got.printed;
		parallel_report report;
		parallel_settings settings;
		settings.threads = c.threads;
		settings.chunk_size = CHUNK;
		settings.memory_budget = c.budget;
		settings.report = &report;
		got.kind = replay_parallel(f, out, settings).kind;
		EXPECT_EQ(report.workers, c.workers) << name;
		EXPECT_EQ(report.chunk_size / KIB, c.chunk_size / KIB) << name;
		if (c.budget != 0) {
			EXPECT_LE(report.chunk_memory, c.budget) << name;
		}
		if (c.workers != 0) {
			EXPECT_FALSE(report.handed_over) << name;
			EXPECT_EQ(report.chunks_settled, (clean.size() + report.chunk_size - 1) / report.chunk_size) << name;
		}
		EXPECT_TRUE(got.printed == expected.printed) << name << ": the output is not the one-thread run's";
		EXPECT_EQ(got.kind, expected.kind) << name;
	}
}

// A crew's workers serve one run after another, as the fuzzer's do.
TEST(ParallelRun, CrewServesManyRuns)
{
	worker_crew *crew = start_crew(2);
	ASSERT_NE(crew, nullptr);
	for (const chunks_case &c : CHUNKS_CASES) {
		run_result expected = one_thread(c.data);
		for (std::size_t chunk_size : {1000u, 16384u}) {
			std::string name = std::string(c.name) + ", chunks of " + std::to_string(chunk_size);
			parallel_report report;
			run_result got = on_threads(c.data, 2, chunk_size, report, crew);
			EXPECT_EQ(report.workers, 2u) << name;
			EXPECT_GT(report.chunks_settled, 0u) << name;
			EXPECT_TRUE(got.printed == expected.printed) << name << ": the output is not the one-thread run's";
			EXPECT_EQ(got.kind, expected.kind) << name;
		}
	}
	stop_crew(crew);
}

} // namespace
