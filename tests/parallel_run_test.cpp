// The run on threads really runs there: on big clean data the workers
// settle every chunk and nothing is handed over to the one-thread run; a
// chunk that fails is handed over, and only it.  The output alone could
// not tell: a hand-over prints the same, only slower.
#include <gtest/gtest.h>

#include <string>

#include "balanced_numbers.h"
#include "captured_output.h"
#include "run/run.h"
#include "parallel_run/chunks.h"
#include "parallel_run/parallel_run.h"
#include "parallel_run/plan.h"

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
	captured_output printed;
	run_result r;
	r.kind = replay(f, printed.out).kind;
	r.printed = printed.text();
	return r;
}

run_result on_threads(const std::string &data, unsigned threads, std::size_t chunk_size,
                      parallel_report &report, worker_crew *crew = nullptr)
{
	data_file f = open_data_bytes(data.data(), data.size());
	captured_output printed;
	parallel_settings settings;
	settings.threads = threads;
	settings.chunk_size = chunk_size;
	settings.report = &report;
	run_result r;
	r.kind = replay_parallel(f, printed.out, settings, crew).kind;
	r.printed = printed.text();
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

// The plan: how many workers, on chunks of what size, from the threads
// asked for (the processors), the budget and the source's size.  Chunks
// shrink to a quarter, then fewer workers run, never more than the
// chunks; the slots of the workers planned fit the budget.
TEST(ParallelRun, PlanWithinABudget)
{
	const std::size_t KIB = 1024, MIB = 1024 * KIB;
	const std::uint64_t GIB = 1024 * MIB;
	// Where words are aligned, a slot's padding is WORD_OVERREACH bytes
	// more (words.h), and a chunk that fills the budget half of that less.
	const std::size_t LESS = WORD_OVERREACH / 2;
	struct {
		unsigned threads;
		std::size_t chunk;
		std::size_t budget;
		std::uint64_t size;
		unsigned workers;
		std::size_t chunk_size;
	} cases[] = {
	    {16, 16 * KIB, 0, 632 * KIB, 16, 16 * KIB},     // no budget: as asked
	    {64, 16 * KIB, 0, 632 * KIB, 40, 16 * KIB},     // no more workers than chunks
	    {2, 16 * KIB, 8 * MIB, 632 * KIB, 2, 16 * KIB}, // room to spare: as asked
	    {4, 16 * KIB, 1280 * KIB, 632 * KIB, 4, 14327 - LESS}, // smaller chunks
	    {16, 16 * KIB, 2 * MIB, 632 * KIB, 7, 4 * KIB},  // the smallest chunks, and fewer workers
	    {256, 16 * KIB, 2 * MIB, 632 * KIB, 7, 4 * KIB},
	    {4, 16 * KIB, 300 * KIB, 632 * KIB, 0, 4 * KIB}, // not even one worker's slots: one thread
	    // The program's own: 512 KiB chunks in 8 MiB, on a big file.  A
	    // slot takes twice its chunk and 132 KiB besides (135185 bytes).
	    {2, 512 * KIB, 8 * MIB, GIB, 2, 512 * KIB},
	    {4, 512 * KIB, 8 * MIB, GIB, 4, 456695 - LESS}, // (8 MiB / 8 - 135185) / 2
	    {8, 512 * KIB, 8 * MIB, GIB, 8, 194551 - LESS},
	    {10, 512 * KIB, 8 * MIB, GIB, 10, 142122 - LESS},
	    {12, 512 * KIB, 8 * MIB, GIB, 10, 128 * KIB},
	    {256, 512 * KIB, 8 * MIB, GIB, 10, 128 * KIB},
	    {64, 512 * KIB, 8 * MIB, 4 * MIB, 10, 128 * KIB}, // 33 chunks: still ten
	};
	for (const auto &c : cases) {
		std::string name = std::to_string(c.threads) + " threads, chunks of " + std::to_string(c.chunk / KIB) +
		                   " KiB in " + std::to_string(c.budget / KIB) + " KiB, " + std::to_string(c.size) + " bytes";
		parallel_settings settings;
		settings.threads = c.threads;
		settings.chunk_size = c.chunk;
		settings.memory_budget = c.budget;
		run_plan plan = plan_run(settings, c.size);
		EXPECT_EQ(plan.workers, c.workers) << name;
		EXPECT_EQ(plan.chunk_size, c.chunk_size) << name;
		if (c.budget != 0 && plan.workers != 0) {
			EXPECT_LE(slots_for(plan.workers) * slot_bytes(plan.chunk_size, c.size), c.budget) << name;
		}
	}
}

// A run keeps to its plan: the workers planned run, the chunks' memory is
// within the budget, and every chunk settles.
TEST(ParallelRun, RunWithinABudget)
{
	const std::string clean = with_at(0, "");
	const std::size_t KIB = 1024;
	struct {
		unsigned threads;
		std::size_t budget;
	} cases[] = {{2, 8192 * KIB}, {4, 1280 * KIB}, {8, 2048 * KIB}, {4, 300 * KIB}};
	run_result expected = one_thread(clean);
	for (const auto &c : cases) {
		std::string name = std::to_string(c.threads) + " threads in " + std::to_string(c.budget / KIB) + " KiB";
		data_file f = open_data_bytes(clean.data(), clean.size());
		captured_output printed;
		parallel_report report;
		parallel_settings settings;
		settings.threads = c.threads;
		settings.chunk_size = CHUNK;
		settings.memory_budget = c.budget;
		settings.report = &report;
		run_plan plan = plan_run(settings, clean.size());
		run_result got;
		got.kind = replay_parallel(f, printed.out, settings).kind;
		got.printed = printed.text();
		EXPECT_EQ(report.workers, plan.workers) << name;
		if (plan.workers != 0) {
			EXPECT_EQ(report.chunk_size, plan.chunk_size) << name;
			EXPECT_LE(report.chunk_memory, c.budget) << name;
			EXPECT_FALSE(report.handed_over) << name;
			EXPECT_EQ(report.chunks_settled, (clean.size() + report.chunk_size - 1) / report.chunk_size) << name;
		}
		EXPECT_TRUE(got.printed == expected.printed) << name << ": the output is not the one-thread run's";
		EXPECT_EQ(got.kind, expected.kind) << name;
	}
}

// Where a chunk really starts or ends: just after the first white space
// other than CR at or after its nominal offset, read into a slot from the
// chunk's first byte; the source's end where none comes before it; no
// cut where none comes within CUT_SEARCH bytes.
TEST(ParallelRun, Cuts)
{
	const std::string long_number = "1 " + std::string(CUT_SEARCH + 10, '7') + " 2";
	struct {
		const char *name;
		std::string data;
		std::uint64_t first; // the slot's first byte
		std::uint64_t from;
		std::uint64_t cut;
	} cases[] = {
	    {"at white space", "12 34 5", 0, 2, 3},
	    {"inside a number", "12 34 5", 0, 4, 6},
	    {"on the byte after white space", "12 34 5", 0, 3, 6},
	    {"after a tab, LF, VT, FF", "1\t2\n3\v4\f5", 1, 3, 4},
	    {"not after a CR", "12\r34 5\r\n6", 0, 1, 6},
	    {"not after a sign", "1 -+5\t6", 2, 2, 6},
	    {"the source's end", "12 345", 3, 4, 6},
	    {"the source's end, from past it", "12 3", 0, 16, 4},
	    {"a slot that starts later", "9 8 7 6 5", 4, 5, 6},
	    {"a number longer than the search", long_number, 0, 2, NO_CUT},
	    {"the search's last byte", long_number, 0, 13, 2 + CUT_SEARCH + 11},
	    {"a byte past the search", long_number, 0, 12, NO_CUT},
	};
	for (const auto &c : cases) {
		data_file f = open_data_bytes(c.data.data(), c.data.size());
		source_bytes b;
		ASSERT_TRUE(allocate(b.buffer, c.data.size() + CUT_SEARCH + DATA_FILE_PADDING));
		b.first = c.first;
		EXPECT_EQ(find_cut(f, b, c.from), c.cut) << c.name;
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
