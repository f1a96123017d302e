/*
 * Drains the buffer to a string or descriptor; one failed write makes later flushes fail at once.
 */
#include "output.h"

#include <cerrno>
#include <cstring>

#include "../platform/system_io.h"

bool flush_output(output &out)
{
	if (out.error_code != 0)
		return false;
	const char *p = out.buffer.data();
	std::size_t left = out.used;
	out.used = 0;
	if (out.capture) {
		out.capture->append(p, left);
		return true;
	}
	while (left > 0) {
		std::ptrdiff_t n = write_some(out.fd, p, left);
		if (n <= 0) {
			// Zero bytes written sets no errno, so EIO stands in.
			out.error_code = n < 0 ? errno : EIO;
			return false;
		}
		p += n;
		left -= static_cast<std::size_t>(n);
	}
	return true;
}
