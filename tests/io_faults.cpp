// A preloaded stand-in for the system calls that the end-to-end tests make
// misbehave, each set by an environment variable:
//
//   SHORT_WRITES_AT_MOST=N  each write(2) or writev(2) to standard output
//                           takes at most N bytes (default: as asked);
//   SHORT_WRITES_STOP=N     after N bytes in all, such writes take none;
//   READS_FAIL_FROM=N       reads of a regular file, read(2) or pread(2),
//                           return the bytes before offset N, then fail
//                           with EIO, as a bad disk block would;
//   THREADS_FAIL_FROM=N     the Nth pthread_create and every one after it
//                           fail with EAGAIN, as under a process limit;
//   BIG_ALLOCATION_FAILS=N  the Nth malloc of BIG_ALLOCATION bytes or more
//                           returns null with ENOMEM, as under an address
//                           space limit;
//   BIG_ALLOCATIONS_FAIL_FROM=N  so do the Nth and every one after it, as
//                           when the limit is reached and stays;
//   PROCESSORS=N            sched_getaffinity(2) gives the first N
//                           processors, as on a machine that has them;
//   BIG_ALLOCATIONS_TO=PATH the count of such mallocs is written to PATH
//                           when the program exits.
//
// Every other call goes to the system unchanged.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <climits>
#include <unistd.h>

namespace {

std::uint64_t setting(const char *name)
{
	const char *value = std::getenv(name);
	return value && *value ? std::strtoull(value, nullptr, 10) : UINT64_MAX;
}

std::uint64_t taken = 0;

// Smaller ones are the C++ run time's and the C library's own.
constexpr std::size_t BIG_ALLOCATION = 64 * 1024;
std::uint64_t big_allocations = 0;
std::uint64_t threads_asked = 0;

struct count_report {
	~count_report()
	{
		const char *path = std::getenv("BIG_ALLOCATIONS_TO");
		if (FILE *to = path && *path ? std::fopen(path, "w") : nullptr) {
			std::fprintf(to, "%llu\n", static_cast<unsigned long long>(big_allocations));
			std::fclose(to);
		}
	}
} report_at_exit;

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

// The bytes that a write of `size` to standard output may take.
std::size_t writable(std::size_t size)
{
	std::uint64_t stop = setting("SHORT_WRITES_STOP");
	std::uint64_t at_most = setting("SHORT_WRITES_AT_MOST");
	if (size > at_most)
		size = static_cast<std::size_t>(at_most);
	if (size > stop - taken)
		size = static_cast<std::size_t>(stop - taken);
	return size;
}

} // namespace

extern "C" ssize_t write(int fd, const void *from, std::size_t size)
{
	if (fd == 1 && (size = writable(size)) == 0)
		return 0;
	long n = syscall(SYS_write, fd, from, size);
	if (fd == 1 && n > 0)
		taken += static_cast<std::uint64_t>(n);
	return n;
}

// The pieces past what may be taken are left out, and the last one that
// stays is cut short.  The threads' writes to standard output are all
// one thread's at a time, so `taken` needs no lock.
extern "C" ssize_t writev(int fd, const struct iovec *pieces, int count)
{
	if (fd != 1 || count < 0 || count > IOV_MAX)
		return syscall(SYS_writev, fd, pieces, count);
	struct iovec kept[IOV_MAX];
	std::size_t asked = 0;
	for (int i = 0; i < count; ++i)
		asked += pieces[i].iov_len;
	std::size_t left = writable(asked);
	if (left == 0 && asked > 0)
		return 0;
	int n = 0;
	for (; n < count && left > 0; ++n) {
		kept[n] = pieces[n];
		if (kept[n].iov_len > left)
			kept[n].iov_len = left;
		left -= kept[n].iov_len;
	}
	long written = syscall(SYS_writev, fd, kept, n);
	if (written > 0)
		taken += static_cast<std::uint64_t>(written);
	return written;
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

extern "C" void *__libc_malloc(std::size_t size);

extern "C" void *malloc(std::size_t size)
{
	if (size >= BIG_ALLOCATION && (++big_allocations == setting("BIG_ALLOCATION_FAILS") ||
	                               big_allocations >= setting("BIG_ALLOCATIONS_FAIL_FROM"))) {
		errno = ENOMEM;
		return nullptr;
	}
	return __libc_malloc(size);
}

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes,
                              void *(*entry)(void *), void *argument)
{
	using create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
	static create system_create = reinterpret_cast<create>(dlsym(RTLD_NEXT, "pthread_create"));
	if (++threads_asked >= setting("THREADS_FAIL_FROM"))
		return EAGAIN;
	return system_create(thread, attributes, entry, argument);
}

extern "C" int sched_getaffinity(pid_t pid, std::size_t size, cpu_set_t *set)
{
	using get = int (*)(pid_t, std::size_t, cpu_set_t *);
	static get system_get = reinterpret_cast<get>(dlsym(RTLD_NEXT, "sched_getaffinity"));
	std::uint64_t processors = setting("PROCESSORS");
	if (processors == UINT64_MAX || pid != 0)
		return system_get(pid, size, set);
	CPU_ZERO_S(size, set);
	for (std::uint64_t i = 0; i < processors && i < 8 * size; ++i)
		CPU_SET_S(static_cast<std::size_t>(i), size, set);
	return 0;
}
