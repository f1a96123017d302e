#include "parallel_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "../data_file/digits.h"
#include "../platform/system_io.h"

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
	std::vector<unsigned char> buffer;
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
	std::vector<char> printed; // its first `printed_size` bytes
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

struct parallel_state {
	const data_file *file = nullptr;
	const parallel_settings *settings = nullptr;
	std::vector<chunk_slot> slots;

	std::mutex lock;
	std::condition_variable changed;
	std::uint64_t next = 0;               // the next chunk to claim
	std::uint64_t consumed = 0;           // chunks the ordered pass is done with
	std::uint64_t last_chunk = UINT64_MAX; // no chunk after it holds data
	bool stop = false;
};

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
	std::uint64_t nominal = k * state.settings->chunk_size;
	source_bytes &b = slot.bytes;
	b.first = nominal;
	b.size = 0;
	b.at_end = b.failed = false;
	chunk_result &r = slot.result;
	r.settled = r.last = false;
	r.begin = k == 0 ? 0 : find_cut(f, b, nominal);
	r.end = r.begin == NO_CUT ? NO_CUT : find_cut(f, b, nominal + state.settings->chunk_size);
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
	out.buffer.swap(r.printed);
	std::size_t room = static_cast<std::size_t>(r.end - r.begin) + CHUNK_OUTPUT_SLACK;
	if (out.buffer.size() < room)
		out.buffer.resize(room);
	out.used = 0;
	out.written = 0;
	out.error_code = 0;
	r.stack = number_stack{};
	r.settled = replay_part(chunk, out, r.stack, r.holes, state.settings->path).kind == failure::none;
	r.printed_size = out.used;
	out.buffer.swap(r.printed);
}

void work(parallel_state &state)
{
	// Prints into the chunks' buffers, and nowhere else.
	output out;
	out.fd = -1;
	out.buffer.clear();
	std::unique_lock<std::mutex> hold(state.lock);
	for (;;) {
		// A chunk may take a slot once the ordered pass is done with the
		// chunk that had it.
		state.changed.wait(hold, [&] {
			return state.stop || (state.next <= state.last_chunk &&
			                      state.next < state.consumed + state.slots.size());
		});
		if (state.stop)
			return;
		std::uint64_t k = state.next++;
		chunk_slot &slot = state.slots[static_cast<std::size_t>(k % state.slots.size())];
		hold.unlock();
		run_chunk(state, k, slot, out);
		hold.lock();
		slot.done = k;
		if (slot.result.last)
			state.last_chunk = std::min(state.last_chunk, k);
		state.changed.notify_all();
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
run_outcome take_in_order(parallel_state &state, output &out, number_stack &stack,
                          std::uint64_t &offset, bool &hand_over)
{
	offset = 0;
	hand_over = false;
	for (std::uint64_t k = 0;; ++k) {
		chunk_slot &slot = state.slots[static_cast<std::size_t>(k % state.slots.size())];
		{
			std::unique_lock<std::mutex> hold(state.lock);
			state.changed.wait(hold, [&] { return slot.done == k; });
		}
		clock_type::time_point start = clock_type::now();
		const chunk_result &r = slot.result;
		int holes = static_cast<int>(r.holes.count);
		if (!r.settled || r.begin != offset || holes > stack.top ||
		    stack.top + r.holes.peak > NUMBER_STACK_CAPACITY) {
			hand_over = true;
			return {};
		}
		bool written = write_chunk(out, stack, r);
		join_chunk(stack, r);
		offset = r.end;
		if (state.settings->timing)
			state.settings->timing->ordered_seconds += seconds_since(start);
		// finish_run reports the failed write.
		if (!written)
			return {};
		if (r.last)
			return {};
		std::lock_guard<std::mutex> hold(state.lock);
		state.consumed = k + 1;
		state.changed.notify_all();
	}
}

// Whether the source is worth the threads: a regular file or bytes in
// memory, not read yet, and not small.  Sets `size` to the source's size.
bool worth_threads(const data_file &f, const parallel_settings &settings, std::uint64_t &size)
{
	if (settings.threads == 0 || settings.chunk_size == 0 || f.error != data_error::none || f.started)
		return false;
	std::int64_t bytes = f.fd >= 0 ? regular_file_size(f.fd) : static_cast<std::int64_t>(f.memory_left);
	size = static_cast<std::uint64_t>(bytes);
	return bytes >= 0 && size >= settings.smallest_file;
}

} // namespace

parallel_settings default_parallel_settings()
{
	parallel_settings settings;
	unsigned processors = usable_processors();
	settings.threads = processors >= 2 ? processors : 0;
	settings.chunk_size = 512 * 1024;
	settings.smallest_file = 4 * 1024 * 1024;
	return settings;
}

run_outcome replay_parallel(data_file &f, output &out, const parallel_settings &settings)
{
	clock_type::time_point start = clock_type::now();
	number_stack stack;
	run_outcome outcome;
	std::uint64_t size = 0;
	if (!worth_threads(f, settings, size)) {
		outcome = replay(f, out, stack, settings.path);
	} else {
		parallel_state state;
		state.file = &f;
		state.settings = &settings;
		state.slots.resize(std::max(2 * settings.threads, 3u));
		// Each slot's bytes from a chunk's nominal start: the chunk and the
		// search for its end's cut, or the whole source and a byte more, to
		// find its end, if that is less.  Made before the workers start, so
		// that a run's memory does not depend on how far they get.
		std::uint64_t most = std::min<std::uint64_t>(settings.chunk_size + CUT_SEARCH, size + 1);
		for (chunk_slot &slot : state.slots)
			slot.bytes.buffer.resize(static_cast<std::size_t>(most) + DATA_FILE_PADDING);
		std::vector<std::thread> workers;
		for (unsigned i = 0; i < settings.threads; ++i)
			workers.emplace_back(work, std::ref(state));
		std::uint64_t offset;
		bool hand_over;
		outcome = take_in_order(state, out, stack, offset, hand_over);
		{
			std::lock_guard<std::mutex> hold(state.lock);
			state.stop = true;
			state.changed.notify_all();
		}
		for (std::thread &worker : workers)
			worker.join();
		// Only a hand-over needs a position, so the workers count no lines:
		// the bytes before it are read again.
		text_position at;
		int error = 0;
		if (hand_over && position_at(f, offset, at, error)) {
			// A source that cannot move there fails the run as a read would.
			seek_data_file(f, offset, at);
			outcome = replay(f, out, stack, settings.path);
		} else {
			if (hand_over) {
				outcome.kind = failure::cannot_read;
				outcome.error_code = error;
			}
			outcome = finish_run(outcome, out);
		}
	}
	if (settings.timing)
		settings.timing->total_seconds = seconds_since(start);
	return outcome;
}
