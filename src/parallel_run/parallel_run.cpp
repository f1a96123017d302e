#include "parallel_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

#include "chunks.h"
#include "plan.h"
#include "../platform/memory.h"
#include "../platform/threads.h"

namespace {

constexpr std::uint64_t NO_CHUNK = UINT64_MAX;

// The memory of one chunk in flight: chunk k takes slot k % slot_count,
// from the worker that claims it until the ordered pass is past it.
struct chunk_slot {
	source_bytes bytes;
	chunk_result result;
	std::uint64_t finished = NO_CHUNK; // the chunk whose result this holds
};

// The most pieces a chunk's output is written in: one a hole, one between
// holes, one after the last.
constexpr int CHUNK_PIECES = 2 * NUMBER_STACK_CAPACITY + 1;
static_assert(CHUNK_PIECES <= GATHER_MAX);

// What the ordered pass carries from one chunk to the next.
struct ordered_pass {
	output *out = nullptr;
	number_stack stack;
	std::uint64_t offset = 0; // where the next chunk must begin
	bool hand_over = false;   // the one-thread run takes over from offset
	parallel_report *report = nullptr;
	// The chunk's output as the pass writes it: the lines of its holes,
	// filled, and the pieces of the chunk's own output between them.
	alignas(8) char hole_lines[NUMBER_STACK_CAPACITY * MAX_PRINTED_LENGTH];
	io_piece pieces[CHUNK_PIECES];
};

// One run's chunks, shared by its workers.
//
// Who writes what:
// - file to slot_count, pass.out and pass.report: the calling thread,
//   before it publishes the run (crew.run, under the lock); nobody after.
// - next, turn, passing, last_chunk and stop, and a slot's `finished`:
//   the workers, under the lock.
// - A slot's bytes and result: the worker that claimed its chunk, until
//   it sets the slot's `finished`; then the ordered pass, until turn moves
//   past the chunk, which frees the slot for a later one.
// - pass: the worker that set passing, until it clears it, under the
//   lock; then the calling thread, once every worker is done with the run.
struct parallel_state {
	const data_file *file = nullptr;
	const parallel_settings *settings = nullptr;
	std::size_t chunk_size = 0;
	std::unique_ptr<chunk_slot[]> slots;
	std::size_t slot_count = 0;

	std::uint64_t next = 0;              // the next chunk to claim
	std::uint64_t turn = 0;              // the chunk the ordered pass takes next
	bool passing = false;                // a worker has the ordered pass in hand
	std::uint64_t last_chunk = NO_CHUNK; // no chunk after it holds data
	bool stop = false;                   // the ordered pass is over
	ordered_pass pass;

	chunk_slot &slot_of(std::uint64_t k) { return slots[static_cast<std::size_t>(k % slot_count)]; }
};

} // namespace

struct worker_crew {
	std::mutex lock;
	// Runs begun and finished with, and a slot freed for a chunk: apart,
	// so that a slot freed wakes only a worker that waits for one.
	std::condition_variable run_changed;
	std::condition_variable slot_free;
	heap_buffer<thread_handle> threads;
	unsigned started = 0;
	// Every worker takes part in every run, if only to see it stopped, so
	// that a run ends only once none of them can touch its state.
	std::uint64_t runs = 0;      // runs begun
	unsigned workers_done = 0;   // workers done with the current run
	parallel_state *run = nullptr;
	bool closing = false;
};

namespace {

// The stack after a settled chunk: its holes popped, its own numbers
// pushed.
void join_chunk(number_stack &stack, const chunk_result &r)
{
	stack.top -= static_cast<int>(r.holes.count);
	for (int i = 1; i <= r.stack.top; ++i)
		set_slot(stack, stack.top + i, slot_text(r.stack, i));
	stack.top += r.stack.top;
}

// Writes a settled chunk's output, its holes filled from the stack that
// it finds, in one gathered write.
bool write_chunk(ordered_pass &pass, const chunk_result &r)
{
	char *printed = r.printed.data();
	int count = 0;
	std::uint64_t from = 0;
	for (unsigned i = 0; i < r.holes.count; ++i) {
		std::uint64_t to = r.holes.at[i];
		char *line = pass.hole_lines + i * MAX_PRINTED_LENGTH;
		number_text text = slot_text(pass.stack, pass.stack.top - static_cast<int>(i));
		pass.pieces[count++] = {printed + from, static_cast<std::size_t>(to - from)};
		pass.pieces[count++] = {line, write_line(line, text.bytes, text.length)};
		from = to;
	}
	pass.pieces[count++] = {printed + from, static_cast<std::size_t>(r.printed_size - from)};
	return write_pieces(*pass.out, pass.pieces, count);
}

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
	return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The ordered pass's step for chunk k, the next in file order, finished:
// checks it against the real stack, writes its output with its holes
// filled, and moves the stack past it.  False where the run ends with it:
// its last chunk taken, a write that failed (finish_run reports it), or a
// chunk that the one-thread run must take over from its first byte.
bool take_chunk(ordered_pass &pass, const chunk_result &r, std::uint64_t k)
{
	clock_type::time_point start = clock_type::now();
	parallel_report &report = *pass.report;
	if (!r.settled || r.begin != pass.offset || !part_fits_stack(pass.stack.top, r.holes)) {
		pass.hand_over = true;
		report.handed_over = true;
		report.hand_over_chunk = k;
		return false;
	}
	bool written = write_chunk(pass, r);
	join_chunk(pass.stack, r);
	pass.offset = r.end;
	++report.chunks_settled;
	report.whole_windows += r.whole_windows;
	report.ordered_seconds += seconds_since(start);
	return written && !r.last;
}

// Claims and runs the chunks of the crew's current run until it stops.
// The ordered pass is taken by the worker that finishes the chunk it
// waits for, and goes on with every chunk after it that is finished.  So
// no thread waits with the pass in hand to be woken; and where the
// workers are slower than the sink, each most often writes its own chunk,
// from its own cache.  A pass on a thread of its own reads every output
// byte from a worker's cache, and that worker then waits for each line of
// its slot to come back before it can write it again.
void work(worker_crew &crew, std::unique_lock<std::mutex> &hold, output &out)
{
	parallel_state &state = *crew.run;
	for (;;) {
		// A chunk may take a slot once the ordered pass is past the chunk
		// that had it.
		crew.slot_free.wait(hold, [&] {
			return state.stop || (state.next <= state.last_chunk && state.next < state.turn + state.slot_count);
		});
		if (state.stop)
			return;
		std::uint64_t k = state.next++;
		chunk_slot &slot = state.slot_of(k);
		hold.unlock();
		run_chunk(*state.file, state.chunk_size, state.settings->path, k, slot.bytes, slot.result, out);
		hold.lock();
		slot.finished = k;
		if (slot.result.last)
			state.last_chunk = std::min(state.last_chunk, k);
		if (state.passing || state.stop || k != state.turn)
			continue;
		state.passing = true;
		do {
			std::uint64_t taken = state.turn;
			hold.unlock();
			bool more = take_chunk(state.pass, state.slot_of(taken).result, taken);
			hold.lock();
			if (!more) {
				state.stop = true;
				crew.slot_free.notify_all();
				return;
			}
			state.turn = taken + 1;
			crew.slot_free.notify_one();
		} while (state.slot_of(state.turn).finished == state.turn);
		state.passing = false;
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
	out.fd = OUTPUT_KEPT;
	std::unique_lock<std::mutex> hold(crew.lock);
	for (std::uint64_t seen = 0;;) {
		crew.run_changed.wait(hold, [&] { return crew.closing || crew.runs != seen; });
		if (crew.closing)
			return;
		seen = crew.runs;
		work(crew, hold, out);
		++crew.workers_done;
		crew.run_changed.notify_all();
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

// Makes the run's chunk slots, before any worker sees them, so that a
// run's memory does not depend on how far the workers get.  False when the
// system refuses the memory.
static_assert(CHUNK_OUTPUT_SLACK >= MAX_WINDOW_NUMBERS * MAX_PRINTED_LENGTH + 1);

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
	parallel_state state;
	state.file = &f;
	state.settings = &settings;
	state.chunk_size = plan.chunk_size;
	state.pass.out = &out;
	state.pass.report = &report;
	// A crew of more workers than planned runs them all, in the slots of
	// the plan's: the slots bound the memory, and the chunks in flight.
	if (!make_slots(state, std::min(plan.workers, crew.started), size)) {
		state.slots.reset();
		return replay(f, out, state.pass.stack, settings.path);
	}
	report.workers = crew.started;
	report.chunk_size = state.chunk_size;
	report.chunk_memory = state.slot_count * slot_bytes(state.chunk_size, size);
	{
		std::unique_lock<std::mutex> hold(crew.lock);
		crew.run = &state;
		crew.workers_done = 0;
		++crew.runs;
		crew.run_changed.notify_all();
		crew.run_changed.wait(hold, [&] { return crew.workers_done == crew.started; });
		crew.run = nullptr;
	}
	state.slots.reset();
	if (!state.pass.hand_over)
		return finish_run({}, out);
	// Only a hand-over needs a position, so the workers count no lines:
	// the data file finds it by reading the bytes before it again.  A
	// source that cannot move there fails the run as a read would.
	seek_data_file(f, state.pass.offset);
	return replay(f, out, state.pass.stack, settings.path);
}

} // namespace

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
		crew->run_changed.notify_all();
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
	// The one-thread run's, whether it ran alone or took over.
	report.whole_windows += outcome.whole_windows;
	report.total_seconds = seconds_since(start);
	if (settings.report)
		*settings.report = report;
	return outcome;
}
