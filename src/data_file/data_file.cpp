// Opening the data file and refilling its block.
#include "data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "position.h"
#include "../paths/paths.h"
#include "../platform/system_io.h"

namespace {

// After the sentinel, bytes that are neither white space nor digits, so
// that two chunks can be loaded at the sentinel and stop every scan.
constexpr std::size_t SENTINEL_TAIL = DATA_FILE_PADDING - 1;

constexpr unsigned char BYTE_ORDER_MARK[] = {0xef, 0xbb, 0xbf};
constexpr unsigned char END_OF_DATA_BYTE = 0x1a;

// A data file with its block, or with error out_of_memory.
data_file make_data_file(std::size_t block_size)
{
	data_file f;
	f.block_size = std::max<std::size_t>(block_size, 1);
	// The first fill needs room for a whole byte order mark.
	std::size_t room = std::max(f.block_size, sizeof BYTE_ORDER_MARK);
	if (!allocate(f.block, room + DATA_FILE_PADDING)) {
		f.error = data_error::out_of_memory;
		return f;
	}
	f.block_begin = f.pos = f.end = f.block.data();
	f.block[0] = '\r';
	return f;
}

// Appends up to max bytes of the source to the block at `to`.  Returns the
// count, 0 at the end of the source, or -1 with error set.
std::ptrdiff_t read_source(data_file &f, unsigned char *to, std::size_t max)
{
	if (f.fd < 0) {
		std::ptrdiff_t n = read_data_at(f, to, max, 0);
		f.memory += n;
		f.memory_left -= static_cast<std::size_t>(n);
		return n;
	}
	std::ptrdiff_t n = read_some(f.fd, to, max);
	if (n < 0) {
		f.error = data_error::read_failed;
		f.error_code = errno;
	}
	return n;
}

// Where a block's data ends: at its end, or at a 0x1A before it, which
// ends the data (source_done).  Nothing from the 0x1A on is looked at.
struct bytes_before_job {
	template <byte_class_path path>
	static std::size_t on(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return set_of<path>::bytes_before(begin, end, byte);
	}
};

unsigned char *end_of_block(data_file &f, unsigned char *begin, unsigned char *end)
{
	static const byte_class_path path = fastest_byte_class_path();
	unsigned char *stop = begin + on_path<bytes_before_job>(path, begin, end, END_OF_DATA_BYTE);
	if (stop != end)
		f.source_done = true;
	return stop;
}

bool starts_with_byte_order_mark(const unsigned char *begin, const unsigned char *end)
{
	return end - begin >= static_cast<std::ptrdiff_t>(sizeof BYTE_ORDER_MARK) &&
	       std::memcmp(begin, BYTE_ORDER_MARK, sizeof BYTE_ORDER_MARK) == 0;
}

// Makes [begin, end) the block: the cursor at its start, the sentinel
// and its tail after it.
void set_block(data_file &f, unsigned char *begin, unsigned char *end)
{
	f.block_begin = f.pos = begin;
	f.end = end;
	end[0] = '\r';
	std::memset(end + 1, 0, SENTINEL_TAIL);
}

// Reads the next block's bytes to the start of the block: at most
// block_size of them, and for the first block at least enough to tell
// whether the file starts with a byte order mark.  Returns the count of
// bytes read; when it falls short, source_done or error is set.
std::size_t fill_block(data_file &f)
{
	std::size_t want = f.started ? 1 : sizeof BYTE_ORDER_MARK;
	std::size_t room = f.started ? f.block_size : f.block.size() - DATA_FILE_PADDING;
	std::size_t have = 0;
	while (have < want) {
		std::ptrdiff_t n = read_source(f, f.block.data() + have, room - have);
		if (n < 0)
			break;
		if (n == 0) {
			f.source_done = true;
			break;
		}
		have += static_cast<std::size_t>(n);
	}
	return have;
}

} // namespace

data_file open_data_file(std::size_t block_size)
{
	// Opened first: a file that cannot be opened is the failure to tell.
	int fd = open_for_reading(DATA_FILE_NAME);
	if (fd < 0) {
		data_file f;
		f.error = data_error::open_failed;
		f.error_code = errno;
		return f;
	}
	data_file f = make_data_file(block_size);
	f.fd = fd;
	return f;
}

data_file open_data_bytes(const void *bytes, std::size_t size,
                          std::size_t block_size)
{
	data_file f = make_data_file(block_size);
	f.memory = static_cast<const unsigned char *>(bytes);
	f.memory_left = size;
	return f;
}

bool refill(data_file &f)
{
	if (f.error != data_error::none || f.source_done)
		return false;

	// The block is about to be overwritten: keep what the positions of
	// its bytes need.
	if (f.token) {
		f.token_position = advance(f.block_position, f.block_begin, f.token);
		f.block_position = advance(f.token_position, f.token, f.end);
		f.token = nullptr;
	} else {
		f.block_position = advance(f.block_position, f.block_begin, f.end);
	}

	unsigned char *data = f.block.data();
	unsigned char *begin, *end;
	do {
		std::size_t size = fill_block(f);
		begin = data;
		if (!f.started) {
			f.started = true;
			if (starts_with_byte_order_mark(data, data + size))
				begin += sizeof BYTE_ORDER_MARK;
		}
		end = end_of_block(f, begin, data + size);
	} while (begin == end && !f.source_done && f.error == data_error::none);
	set_block(f, begin, end);
	return f.pos != f.end;
}

data_file open_data_view(unsigned char *begin, unsigned char *end, bool at_file_start)
{
	data_file f;
	f.started = true;
	f.source_done = true;
	if (at_file_start && starts_with_byte_order_mark(begin, end))
		begin += sizeof BYTE_ORDER_MARK;
	set_block(f, begin, end_of_block(f, begin, end));
	return f;
}

std::ptrdiff_t read_data_at(const data_file &f, void *to, std::size_t size, std::uint64_t offset)
{
	if (f.fd >= 0)
		return read_some_at(f.fd, to, size, offset);
	if (offset >= f.memory_left)
		return 0;
	std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, f.memory_left - offset));
	std::memcpy(to, f.memory + offset, n);
	return static_cast<std::ptrdiff_t>(n);
}

std::int64_t source_size(const data_file &f)
{
	return f.fd >= 0 ? regular_file_size(f.fd) : static_cast<std::int64_t>(f.memory_left);
}

bool seek_data_file(data_file &f, std::uint64_t offset)
{
	// The block has not been used yet: it holds the bytes being counted.
	unsigned char *block = f.block.data();
	std::size_t room = f.block.size() - DATA_FILE_PADDING;
	text_position at = {1, 1};
	for (std::uint64_t from = 0; from < offset;) {
		std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(room, offset - from));
		std::ptrdiff_t n = read_data_at(f, block, want, from);
		if (n <= 0) {
			f.error = data_error::read_failed;
			f.error_code = n < 0 ? errno : EIO;
			return false;
		}
		// A byte order mark has no position.  No offset but 0 falls inside
		// one, and a first read of a file returns all of it.
		const unsigned char *begin = block, *end = begin + n;
		if (from == 0 && starts_with_byte_order_mark(begin, end))
			begin += sizeof BYTE_ORDER_MARK;
		at = advance(at, begin, end);
		from += static_cast<std::uint64_t>(n);
	}
	// Empty again, for the first refill.
	set_block(f, block, block);
	f.block_position = at;
	// Past the first bytes, the byte order mark has been dealt with.
	f.started = offset != 0;
	if (f.fd < 0) {
		std::size_t skip = static_cast<std::size_t>(std::min<std::uint64_t>(offset, f.memory_left));
		f.memory += skip;
		f.memory_left -= skip;
		return true;
	}
	// Even to offset 0: positional reads from other threads may have moved
	// the file position (read_some_at).
	if (!seek_to(f.fd, offset)) {
		f.error = data_error::read_failed;
		f.error_code = errno;
		return false;
	}
	return true;
}
