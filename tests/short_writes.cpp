// A preloaded stand-in for write(2) on standard output that takes fewer
// bytes than asked, as a pipe, a signal or a file size limit may:
//
//   SHORT_WRITES_AT_MOST=N   each call takes at most N bytes (default 3);
//   SHORT_WRITES_STOP=N      after N bytes in all, calls take none.
//
// Every other descriptor is written as usual.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::size_t setting(const char *name, std::size_t otherwise)
{
	const char *value = std::getenv(name);
	return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

std::size_t taken = 0;

} // namespace

extern "C" ssize_t write(int fd, const void *from, std::size_t size)
{
	if (fd == 1) {
		std::size_t stop = setting("SHORT_WRITES_STOP", SIZE_MAX);
		std::size_t at_most = setting("SHORT_WRITES_AT_MOST", 3);
		if (size > at_most)
			size = at_most;
		if (size > stop - taken)
			size = stop - taken;
		if (size == 0)
			return 0;
	}
	long n = syscall(SYS_write, fd, from, size);
	if (fd == 1 && n > 0)
		taken += static_cast<std::size_t>(n);
	return n;
}
