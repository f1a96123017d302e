#include "output.h"

#include <cerrno>
#include <cstring>

#include "../platform/system_io.h"

namespace {

// Hands `left` bytes to the sink.
bool write_all(output &out, const char *p, std::size_t left)
{
	if (out.error_code != 0)
		return false;
	out.written += left;
	while (left > 0) {
		std::ptrdiff_t n = write_some(out.fd, p, left);
		if (n <= 0) {
			out.error_code = n < 0 ? errno : EIO;
			return false;
		}
		p += n;
		left -= static_cast<std::size_t>(n);
	}
	return true;
}

// Pieces this big go straight to the sink, after what the buffer holds,
// not through it: the parallel run's ordered pass writes every chunk's
// output so, and copying it into the buffer first cost that pass as much
// again, a tenth of a run on chunks of 128 KiB.
constexpr std::size_t WRITE_THROUGH = 8192;

bool kept(const output &out)
{
	return out.fd == OUTPUT_KEPT;
}

} // namespace

bool flush_output(output &out)
{
	if (kept(out))
		return out.error_code == 0;
	std::size_t used = out.used;
	out.used = 0;
	return write_all(out, out.buffer.data(), used);
}

bool ready_output(output &out)
{
	return out.buffer.size() > 0 || allocate(out.buffer, OUTPUT_BUFFER_SIZE);
}

bool make_room(output &out)
{
	if (!ready_output(out)) {
		out.error_code = ENOMEM;
		return false;
	}
	if (kept(out)) {
		out.error_code = ENOSPC;
		return false;
	}
	return flush_output(out);
}

bool write_pieces(output &out, io_piece *pieces, int count)
{
	if (kept(out)) {
		for (int i = 0; i < count; ++i)
			if (!write_output(out, static_cast<const char *>(pieces[i].iov_base), pieces[i].iov_len))
				return false;
		return true;
	}
	if (!flush_output(out))
		return false;
	for (int i = 0; i < count; ++i)
		out.written += pieces[i].iov_len;
	int first = 0;
	for (std::size_t done = 0;;) {
		// Past the pieces written whole, into the one written in part.
		for (; first < count && done >= pieces[first].iov_len; ++first)
			done -= pieces[first].iov_len;
		if (first == count)
			return true;
		pieces[first].iov_base = static_cast<char *>(pieces[first].iov_base) + done;
		pieces[first].iov_len -= done;
		std::ptrdiff_t n = write_some_gathered(out.fd, pieces + first, count - first);
		if (n <= 0) {
			out.error_code = n < 0 ? errno : EIO;
			return false;
		}
		done = static_cast<std::size_t>(n);
	}
}

bool write_output(output &out, const char *bytes, std::size_t size)
{
	bool through = size >= WRITE_THROUGH && !kept(out);
	if (through || size > out.buffer.size() - out.used) {
		if (!make_room(out))
			return false;
		if (through || size >= out.buffer.size())
			return write_all(out, bytes, size);
	}
	std::memcpy(out.buffer.data() + out.used, bytes, size);
	out.used += size;
	return out.error_code == 0;
}
