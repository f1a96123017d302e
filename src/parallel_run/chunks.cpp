#include "chunks.h"

#include <algorithm>
#include <utility>

#include "plan.h"

namespace {

// Read past a chunk's nominal end in one go, enough to find its cut.
constexpr std::size_t READ_AHEAD = 4096;

} // namespace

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

void run_chunk(const data_file &f, std::size_t chunk_size, byte_class_path path, std::uint64_t k,
               source_bytes &b, chunk_result &r, output &out)
{
	std::uint64_t nominal = k * chunk_size;
	b.first = nominal;
	b.size = 0;
	b.at_end = b.failed = false;
	r.settled = r.last = false;
	r.begin = k == 0 ? 0 : find_cut(f, b, nominal);
	r.end = r.begin == NO_CUT ? NO_CUT : find_cut(f, b, nominal + chunk_size);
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
	run_outcome outcome = replay_part(chunk, out, r.stack, r.holes, path);
	r.settled = outcome.kind == failure::none;
	r.whole_windows = outcome.whole_windows;
	r.printed_size = out.used;
	std::swap(out.buffer, r.printed);
}
