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
