// A preloaded stand-in for the system calls that the end-to-end tests make
// misbehave, each set by an environment variable:
//
//   SHORT_WRITES_AT_MOST=N  each write(2) to standard output takes at most
//                           N bytes (default: as asked);
//   SHORT_WRITES_STOP=N     after N bytes in all, such writes take none;
//   READS_FAIL_FROM=N       reads of a regular file, read(2) or pread(2),
//                           return the bytes before offset N, then fail
//                           with EIO, as a bad disk block would.
//
// Every other call goes to the system unchanged.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::uint64_t setting(const char *name)
{
	const char *value = std::getenv(name);
	return value && *value ? std::strtoull(value, nullptr, 10) : UINT64_MAX;
}

std::uint64_t taken = 0;

// The bytes a read at `offset` may return, or -1 with errno set.
long readable(int fd, std::size_t size, std::uint64_t offset)
{
	std::uint64_t from = setting("READS_FAIL_FROM");
	struct stat st;
	if (from == UINT64_MAX || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || offset + size <= from)
		return static_cast<long>(size);
	if (offset >= from) {
		errno = EIO;
		return -1;
	}
	return static_cast<long>(from - offset);
}

} // namespace

extern "C" ssize_t write(int fd, const void *from, std::size_t size)
{
	if (fd == 1) {
		std::uint64_t stop = setting("SHORT_WRITES_STOP");
		std::uint64_t at_most = setting("SHORT_WRITES_AT_MOST");
		if (size > at_most)
			size = static_cast<std::size_t>(at_most);
		if (size > stop - taken)
			size = static_cast<std::size_t>(stop - taken);
		if (size == 0)
			return 0;
	}
	long n = syscall(SYS_write, fd, from, size);
	if (fd == 1 && n > 0)
		taken += static_cast<std::uint64_t>(n);
	return n;
}

extern "C" ssize_t read(int fd, void *into, std::size_t size)
{
	off_t at = lseek(fd, 0, SEEK_CUR);
	long n = at < 0 ? static_cast<long>(size) : readable(fd, size, static_cast<std::uint64_t>(at));
	return n < 0 ? n : syscall(SYS_read, fd, into, static_cast<std::size_t>(n));
}

extern "C" ssize_t pread64(int fd, void *into, std::size_t size, off_t offset)
{
	long n = readable(fd, size, static_cast<std::uint64_t>(offset));
	return n < 0 ? n : syscall(SYS_pread64, fd, into, static_cast<std::size_t>(n), offset);
}

extern "C" ssize_t pread(int fd, void *into, std::size_t size, off_t offset)
{
	return pread64(fd, into, size, offset);
}
