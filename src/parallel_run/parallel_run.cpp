#include "parallel_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

#include "../data_file/digits.h"
#include "../platform/memory.h"
#include "../platform/system_io.h"
#include "../platform/threads.h"

namespace {

// A cut that could not be found: no white space within CUT_SEARCH bytes,
// or a read failed on the way.
constexpr std::uint64_t NO_CUT = UINT64_MAX;
// How far past a chunk's nominal start its cut is looked for.  A number
// longer than this cannot be cut around: the one-thread run takes over.
constexpr std::size_t CUT_SEARCH = 64 * 1024;
// Read past a chunk's nominal end in one go, enough to find its cut.
constexpr std::size_t READ_AHEAD = 4096;
// A chunk's output over its size: the lines of ten holes, and the room
// that the run keeps free for a window's lines.
constexpr std::size_t CHUNK_OUTPUT_SLACK = 4096;

// Some of the source's bytes, from offset `first` on, with room for the
// padding that a data_file view writes after them.
struct source_bytes {
	heap_buffer<unsigned char> buffer;
	std::uint64_t first = 0;
	std::size_t size = 0; // bytes read
	bool at_end = false;  // the source has no byte after them
	bool failed = false;  // a read failed
};

// What a worker made of a chunk: the bytes from `begin` to `end`.
struct chunk_result {
	std::uint64_t begin = 0;
	std::uint64_t end = 0;
	bool settled = false; // run through with no failure, and cut as it should be
	bool last = false;    // the data ends in it
	heap_buffer<char> printed; // its first `printed_size` bytes
	std::size_t printed_size = 0;
	number_stack stack;
	stack_holes holes;
};

constexpr std::uint64_t NOT_DONE = UINT64_MAX;

struct chunk_slot {
	source_bytes bytes;
	chunk_result result;
	std::uint64_t done = NOT_DONE; // the chunk whose result this is
};

// One run's chunks, shared by its workers and its ordered pass under the
// crew's lock.
struct parallel_state {
	const data_file *file = nullptr;
	const parallel_settings *settings = nullptr;
	std::size_t chunk_size = 0;
	std::unique_ptr<chunk_slot[]> slots;
	std::size_t slot_count = 0;

	std::uint64_t next = 0;               // the next chunk to claim
	std::uint64_t consumed = 0;           // chunks the ordered pass is done with
	std::uint64_t last_chunk = UINT64_MAX; // no chunk after it holds data
	bool stop = false;
};

} // namespace

struct worker_crew {
	std::mutex lock;
	// Runs begun, stopped and left.  Chunks have their own two, so that a
	// chunk done wakes only the ordered pass, and a slot freed one worker:
	// with one for all, every chunk would wake every worker.
	std::condition_variable changed;
	std::condition_variable chunk_done;
	std::condition_variable slot_free;
	heap_buffer<thread_handle> threads;
	unsigned started = 0;
	// Every worker takes part in every run, if only to see it stopped, so
	// that a run ends only once none of them can touch its state.
	std::uint64_t runs = 0; // runs begun
	unsigned left = 0;      // workers done with the current run
	parallel_state *run = nullptr;
	bool closing = false;
};

namespace {

// Reads until the bytes reach offset `until`, the source's end, a failed
// read, or the buffer's end: a file that grew since its size was taken
// may not fit, and then finds no cut.
void read_until(const data_file &f, source_bytes &b, std::uint64_t until)
{
	until = std::min<std::uint64_t>(until, b.first + b.buffer.size() - DATA_FILE_PADDING);
	while (b.first + b.size < until && !b.at_end && !b.failed) {
		std::size_t want = static_cast<std::size_t>(until - b.first);
		std::ptrdiff_t n = read_data_at(f, b.buffer.data() + b.size, want - b.size, b.first + b.size);
		if (n < 0)
			b.failed = true;
		else if (n == 0)
			b.at_end = true;
		else
			b.size += static_cast<std::size_t>(n);
	}
}

// Where the chunk that starts nominally at `from` really starts: just
// after the first white-space byte other than CR, at or after `from`.
// The source's end when it ends before one; NO_CUT when there is none
// within CUT_SEARCH bytes or a read failed.
std::uint64_t find_cut(const data_file &f, source_bytes &b, std::uint64_t from)
{
	std::uint64_t limit = from + CUT_SEARCH;
	for (std::uint64_t at = from; at < limit; ++at) {
		if (at >= b.first + b.size) {
			read_until(f, b, std::min(limit, at + READ_AHEAD));
			if (at >= b.first + b.size)
				return b.at_end ? b.first + b.size : NO_CUT;
		}
		unsigned char c = b.buffer[static_cast<std::size_t>(at - b.first)];
		if (blank_bits(c) != 0 && c != '\r')
			return at + 1;
	}
	return NO_CUT;
}

// Reads chunk k and runs it against a stack of unknown numbers.
void run_chunk(const parallel_state &state, std::uint64_t k, chunk_slot &slot, output &out)
{
	const data_file &f = *state.file;
	std::uint64_t nominal = k * state.chunk_size;
	source_bytes &b = slot.bytes;
	b.first = nominal;
	b.size = 0;
	b.at_end = b.failed = false;
	chunk_result &r = slot.result;
	r.settled = r.last = false;
	r.begin = k == 0 ? 0 : find_cut(f, b, nominal);
	r.end = r.begin == NO_CUT ? NO_CUT : find_cut(f, b, nominal + state.chunk_size);
	if (r.end == NO_CUT)
		return;

	unsigned char *begin = b.buffer.data() + (r.begin - b.first);
	unsigned char *end = b.buffer.data() + (r.end - b.first);
	data_file chunk = open_data_view(begin, end, k == 0);
	// A 0x1A in it ends the data; so does the source's end after it.
	r.last = chunk.end != end || (b.at_end && r.end == b.first + b.size);
	// The output stays in the chunk's own buffer, which is big enough for
	// it: every line but a hole's is no longer than the number that pushed
	// it and the zero that popped it, with their blanks.
	std::swap(out.buffer, r.printed);
	out.used = 0;
	out.written = 0;
	out.error_code = 0;
	r.stack = number_stack{};
	r.settled = replay_part(chunk, out, r.stack, r.holes, state.settings->path).kind == failure::none;
	r.printed_size = out.used;
	std::swap(out.buffer, r.printed);
}

// Claims and runs the chunks of the crew's current run until it stops.
void work(worker_crew &crew, std::unique_lock<std::mutex> &hold, output &out)
{
	parallel_state &state = *crew.run;
	for (;;) {
		// A chunk may take a slot once the ordered pass is done with the
		// chunk that had it.
		crew.slot_free.wait(hold, [&] {
			return state.stop || (state.next <= state.last_chunk &&
			                      state.next < state.consumed + state.slot_count);
		});
		if (state.stop)
			return;
		std::uint64_t k = state.next++;
		chunk_slot &slot = state.slots[static_cast<std::size_t>(k % state.slot_count)];
		hold.unlock();
		run_chunk(state, k, slot, out);
		hold.lock();
		slot.done = k;
		if (slot.result.last)
			state.last_chunk = std::min(state.last_chunk, k);
		crew.chunk_done.notify_one();
	}
}

// A worker's life: every run of the crew, until it closes.
void serve(void *crew_address)
{
	worker_crew &crew = *static_cast<worker_crew *>(crew_address);
	name_this_thread("number_stack");
	// Prints into the chunks' buffers, and nowhere else: it has none of
	// its own.
	output out;
	out.fd = -1;
	std::unique_lock<std::mutex> hold(crew.lock);
	for (std::uint64_t seen = 0;;) {
		crew.changed.wait(hold, [&] { return crew.closing || crew.runs != seen; });
		if (crew.closing)
			return;
		seen = crew.runs;
		work(crew, hold, out);
		++crew.left;
		crew.changed.notify_all();
	}
}

// The stack after a settled chunk: its holes popped, its own numbers
// pushed.
void join_chunk(number_stack &stack, const chunk_result &r)
{
	stack.top -= static_cast<int>(r.holes.count);
	for (int i = 1; i <= r.stack.top; ++i)
		set_slot(stack, stack.top + i, slot_text(r.stack, i));
	stack.top += r.stack.top;
}

// Writes a settled chunk's output, its holes filled from the stack.
bool write_chunk(output &out, const number_stack &stack, const chunk_result &r)
{
	std::uint64_t from = 0;
	for (unsigned i = 0; i < r.holes.count; ++i) {
		std::uint64_t to = r.holes.at[i];
		if (!write_output(out, r.printed.data() + from, static_cast<std::size_t>(to - from)) ||
		    !print_number(out, slot_text(stack, stack.top - static_cast<int>(i))))
			return false;
		from = to;
	}
	return write_output(out, r.printed.data() + from, static_cast<std::size_t>(r.printed_size - from));
}

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
	return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Takes the chunks in file order.  Returns how the run ended, or, with
// `hand_over` set, the offset where the one-thread run must take over with
// `stack`.
run_outcome take_in_order(worker_crew &crew, parallel_state &state, output &out, number_stack &stack,
                          std::uint64_t &offset, bool &hand_over, parallel_report &report)
{
	offset = 0;
	hand_over = false;
	for (std::uint64_t k = 0;; ++k) {
		chunk_slot &slot = state.slots[static_cast<std::size_t>(k % state.slot_count)];
		{
			std::unique_lock<std::mutex> hold(crew.lock);
			crew.chunk_done.wait(hold, [&] { return slot.done == k; });
		}
		clock_type::time_point start = clock_type::now();
		const chunk_result &r = slot.result;
		int holes = static_cast<int>(r.holes.count);
		if (!r.settled || r.begin != offset || holes > stack.top ||
		    stack.top + r.holes.peak > NUMBER_STACK_CAPACITY) {
			hand_over = true;
			report.handed_over = true;
			report.hand_over_chunk = k;
			return {};
		}
		bool written = write_chunk(out, stack, r);
		join_chunk(stack, r);
		offset = r.end;
		++report.chunks_settled;
		report.ordered_seconds += seconds_since(start);
		// finish_run reports the failed write.
		if (!written)
			return {};
		if (r.last)
			return {};
		std::lock_guard<std::mutex> hold(crew.lock);
		state.consumed = k + 1;
		crew.slot_free.notify_one();
	}
}

// Whether the source is worth the threads: a regular file or bytes in
// memory, not read yet, and not small.  Sets `size` to the source's size.
bool worth_threads(const data_file &f, const parallel_settings &settings, std::uint64_t &size)
{
	if (settings.threads == 0 || settings.chunk_size == 0 || f.error != data_error::none || f.started)
		return false;
	std::int64_t bytes = source_size(f);
	size = static_cast<std::uint64_t>(bytes);
	return bytes >= 0 && size >= settings.smallest_file;
}

// A slot for every worker's chunk and one more for the chunk it did
// before, which may wait for the ordered pass; three at least, so that one
// worker need not wait for it either.
std::size_t slots_for(unsigned workers)
{
	return std::max<std::size_t>(2 * std::size_t{workers}, 3);
}

// The bytes a slot reads for chunks of `chunk` bytes: from a chunk's
// nominal start, the chunk and the search for its end's cut, or the whole
// source and a byte more, to find its end, if that is less.
std::size_t slot_input(std::size_t chunk, std::uint64_t size)
{
	return static_cast<std::size_t>(std::min<std::uint64_t>(chunk + CUT_SEARCH, size + 1));
}

// All that a slot holds: those bytes and the chunk's output.
std::size_t slot_bytes(std::size_t chunk, std::uint64_t size)
{
	std::size_t input = slot_input(chunk, size);
	return input + DATA_FILE_PADDING + input + CHUNK_OUTPUT_SLACK;
}

struct run_plan {
	unsigned workers = 0;
	std::size_t chunk_size = 0;
};

// How many workers run, and on chunks of what size, for a source of
// `size` bytes.  Within a budget, chunks shrink first, down to a quarter
// of the settings' size, where the cost of a chunk (its reads, its cuts,
// the hand-offs between threads) starts to show; then fewer workers run.
// Never more workers than the source has chunks: the others would wait.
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

// Makes the run's chunk slots, before any worker sees them, so that a
// run's memory does not depend on how far the workers get.  False when the
// system refuses the memory.
bool make_slots(parallel_state &state, unsigned workers, std::uint64_t size)
{
	state.slot_count = slots_for(workers);
	state.slots.reset(new (std::nothrow) chunk_slot[state.slot_count]);
	if (!state.slots)
		return false;
	std::size_t input = slot_input(state.chunk_size, size);
	for (std::size_t i = 0; i < state.slot_count; ++i) {
		chunk_slot &slot = state.slots[i];
		if (!allocate(slot.bytes.buffer, input + DATA_FILE_PADDING) ||
		    !allocate(slot.result.printed, input + CHUNK_OUTPUT_SLACK))
			return false;
	}
	return true;
}

// The run on the crew's workers, handed over to the one-thread run where
// they cannot settle a chunk.
run_outcome run_on_crew(worker_crew &crew, data_file &f, output &out, const parallel_settings &settings,
                        const run_plan &plan, std::uint64_t size, parallel_report &report)
{
	number_stack stack;
	parallel_state state;
	state.file = &f;
	state.settings = &settings;
	state.chunk_size = plan.chunk_size;
	// A crew of more workers than planned runs them all, in the slots of
	// the plan's: the slots bound the memory, and the chunks in flight.
	if (!make_slots(state, std::min(plan.workers, crew.started), size)) {
		state.slots.reset();
		return replay(f, out, stack, settings.path);
	}
	report.workers = crew.started;
	report.chunk_size = state.chunk_size;
	report.chunk_memory = state.slot_count * slot_bytes(state.chunk_size, size);
	{
		std::lock_guard<std::mutex> hold(crew.lock);
		crew.run = &state;
		crew.left = 0;
		++crew.runs;
		crew.changed.notify_all();
	}
	std::uint64_t offset;
	bool hand_over;
	run_outcome outcome = take_in_order(crew, state, out, stack, offset, hand_over, report);
	{
		std::unique_lock<std::mutex> hold(crew.lock);
		state.stop = true;
		crew.slot_free.notify_all();
		crew.changed.wait(hold, [&] { return crew.left == crew.started; });
		crew.run = nullptr;
	}
	state.slots.reset();
	if (!hand_over)
		return finish_run(outcome, out);
	// Only a hand-over needs a position, so the workers count no lines:
	// the data file finds it by reading the bytes before it again.  A
	// source that cannot move there fails the run as a read would.
	seek_data_file(f, offset);
	return replay(f, out, stack, settings.path);
}

} // namespace

parallel_settings default_parallel_settings()
{
	parallel_settings settings;
	unsigned processors = usable_processors();
	settings.threads = processors >= 2 ? processors : 0;
	settings.chunk_size = 512 * 1024;
	settings.memory_budget = 8 * 1024 * 1024;
	settings.smallest_file = 4 * 1024 * 1024;
	return settings;
}

worker_crew *start_crew(unsigned threads)
{
	worker_crew *crew = new (std::nothrow) worker_crew;
	if (!crew)
		return nullptr;
	if (allocate(crew->threads, threads)) {
		while (crew->started < threads &&
		       start_thread(crew->threads[crew->started], serve, crew))
			++crew->started;
	}
	if (crew->started == 0) {
		delete crew;
		return nullptr;
	}
	return crew;
}

void stop_crew(worker_crew *crew)
{
	{
		std::lock_guard<std::mutex> hold(crew->lock);
		crew->closing = true;
		crew->changed.notify_all();
	}
	for (unsigned i = 0; i < crew->started; ++i)
		join_thread(crew->threads[i]);
	delete crew;
}

run_outcome replay_parallel(data_file &f, output &out, const parallel_settings &settings,
                            worker_crew *crew)
{
	clock_type::time_point start = clock_type::now();
	parallel_report report;
	run_outcome outcome;
	std::uint64_t size = 0;
	// Without threads, or without the memory that even the ordered pass
	// needs, the one-thread run does it all, or says what it lacks.
	worker_crew *workers = nullptr;
	run_plan plan;
	if (worth_threads(f, settings, size) && ready_output(out)) {
		plan = plan_run(settings, size);
		if (plan.workers > 0)
			workers = crew ? crew : start_crew(plan.workers);
	}
	if (workers) {
		outcome = run_on_crew(*workers, f, out, settings, plan, size, report);
		if (workers != crew)
			stop_crew(workers);
	} else {
		number_stack stack;
		outcome = replay(f, out, stack, settings.path);
	}
	report.total_seconds = seconds_since(start);
	if (settings.report)
		*settings.report = report;
	return outcome;
}
