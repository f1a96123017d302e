// The few system calls the program makes, in one place, so that the reader
// and the writer stay the same on Linux and on Windows.  Apart from the
// processor count (sched_getaffinity, Linux's), the calls are POSIX's.
//
// Everything goes through file descriptors in binary mode: the data file's
// CR and 0x1A rules and the CR LF line ends are applied by the program
// itself, so no C runtime may translate a byte on the way in or out.
#ifndef NUMBER_STACK_SYSTEM_IO_H
#define NUMBER_STACK_SYSTEM_IO_H

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#include "io_piece.h"

#ifdef _WIN32
#include <cstdlib> // _doserrno
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sched.h>
#include <unistd.h>
#endif

inline void close_file(int fd)
{
#ifdef _WIN32
	_close(fd);
#else
	close(fd);
#endif
}

// Opens an existing file for reading only.  Returns the descriptor, or -1
// with errno set.  A directory is refused with EISDIR on every system:
// POSIX would open it and fail only at the first read, Windows would say
// "Permission denied".
inline int open_for_reading(const char *path)
{
#ifdef _WIN32
	int fd = _open(path, _O_RDONLY | _O_BINARY);
#else
	int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
#endif
	struct stat st;
	if (fd < 0) {
		int saved = errno;
		errno = stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : saved;
		return -1;
	}
	if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
		close_file(fd);
		errno = EISDIR;
		return -1;
	}
	return fd;
}

// One read(2): the count of bytes read, 0 at the end of the file, or -1
// with errno set.  Interrupted calls are repeated.
inline std::ptrdiff_t read_some(int fd, void *into, std::size_t size)
{
	for (;;) {
#ifdef _WIN32
		std::ptrdiff_t n = _read(fd, into, static_cast<unsigned>(size));
#else
		std::ptrdiff_t n = read(fd, into, size);
#endif
		if (n >= 0 || errno != EINTR)
			return n;
	}
}

#ifdef _WIN32
// The most that one write to a console takes: before Windows 8, a console
// refuses a write of more than some 30 KiB at once for want of memory
// (ERROR_NOT_ENOUGH_MEMORY), which a file or a pipe never does.
inline constexpr std::size_t CONSOLE_WRITE_MAX = 16 * 1024;
#endif

// One write(2), with the same conventions as read_some.  It may take
// fewer bytes than asked: on Windows, at most CONSOLE_WRITE_MAX to a
// console.  A pipe whose reader has gone fails with EPIPE on every system
// (POSIX systems raise SIGPIPE first, unless it is ignored); the Windows C
// run time would say EINVAL.
inline std::ptrdiff_t write_some(int fd, const void *from, std::size_t size)
{
#ifdef _WIN32
	DWORD mode;
	if (size > CONSOLE_WRITE_MAX && GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode))
		size = CONSOLE_WRITE_MAX;
	// The system's own error, for the broken pipe: cleared first, since a
	// failure that the C run time finds by itself (a bad descriptor)
	// leaves it as an earlier call set it.
	_doserrno = 0;
	std::ptrdiff_t n = _write(fd, from, static_cast<unsigned>(size));
	// Windows says ERROR_NO_DATA, Wine ERROR_PIPE_NOT_CONNECTED.
	if (n < 0 && (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_BROKEN_PIPE ||
	              _doserrno == ERROR_PIPE_NOT_CONNECTED))
		errno = EPIPE;
	return n;
#else
	for (;;) {
		std::ptrdiff_t n = write(fd, from, size);
		if (n >= 0 || errno != EINTR)
			return n;
	}
#endif
}

// One gathered write of `count` pieces (at most GATHER_MAX), in order,
// with the conventions of write_some: the bytes taken, which may be fewer
// than the pieces hold.  Windows has no such call: there it writes the
// first piece that holds a byte.
inline std::ptrdiff_t write_some_gathered(int fd, const io_piece *pieces, int count)
{
#ifdef _WIN32
	for (int i = 0; i < count; ++i)
		if (pieces[i].iov_len > 0)
			return write_some(fd, pieces[i].iov_base, pieces[i].iov_len);
	return 0;
#else
	for (;;) {
		std::ptrdiff_t n = writev(fd, pieces, count);
		if (n >= 0 || errno != EINTR)
			return n;
	}
#endif
}

// Makes a write to a pipe whose reader has gone fail with EPIPE instead
// of ending the process with SIGPIPE: for the one line on standard error,
// so that a failure is still told by the exit status.
inline void ignore_broken_pipes()
{
#ifndef _WIN32
	signal(SIGPIPE, SIG_IGN);
#endif
}

// One read of up to `size` bytes at `offset`: the count, 0 at the end of
// the file, or -1 with errno set.  Safe to call from several threads on one
// descriptor.  It leaves the file position alone on POSIX systems only: on
// Windows, a read at an offset on a handle opened for ordinary reads moves
// the position to the read's end, so whoever reads on with read_some after
// it must seek first.
inline std::ptrdiff_t read_some_at(int fd, void *into, std::size_t size, std::uint64_t offset)
{
#ifdef _WIN32
	OVERLAPPED at = {};
	at.Offset = static_cast<DWORD>(offset);
	at.OffsetHigh = static_cast<DWORD>(offset >> 32);
	DWORD n = 0;
	DWORD asked = static_cast<DWORD>(size < 0x40000000 ? size : 0x40000000);
	HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
	if (ReadFile(file, into, asked, &n, &at))
		return static_cast<std::ptrdiff_t>(n);
	if (GetLastError() == ERROR_HANDLE_EOF)
		return 0;
	errno = EIO;
	return -1;
#else
	for (;;) {
		std::ptrdiff_t n = pread(fd, into, size, static_cast<off_t>(offset));
		if (n >= 0 || errno != EINTR)
			return n;
	}
#endif
}

// Moves the file position to `offset`.  Returns false with errno set.
inline bool seek_to(int fd, std::uint64_t offset)
{
#ifdef _WIN32
	return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
#else
	return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
#endif
}

// The size of the regular file open on fd, or -1 for anything else (a
// pipe, a device) or when it cannot be told.
inline std::int64_t regular_file_size(int fd)
{
#ifdef _WIN32
	struct _stat64 st;
	if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
		return -1;
#else
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
		return -1;
#endif
	return static_cast<std::int64_t>(st.st_size);
}

// How many processors this process may run on: fewer than the machine has
// when an affinity mask (taskset, say) narrows them.  On Windows, those of
// the process's processor group alone, 64 at most (32 for a 32-bit
// program); on Linux, where the fixed-size set cannot hold the machine's
// (past 1024 processors), those online.
inline unsigned usable_processors()
{
#ifdef _WIN32
	DWORD_PTR process = 0, system = 0;
	if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
		return 1;
	unsigned count = 0;
	for (; process != 0; process &= process - 1)
		++count;
	return count;
#else
	cpu_set_t set;
	if (sched_getaffinity(0, sizeof set, &set) != 0) {
		long online = sysconf(_SC_NPROCESSORS_ONLN);
		return online > 0 ? static_cast<unsigned>(online) : 1;
	}
	return static_cast<unsigned>(CPU_COUNT(&set));
#endif
}

// Gives the pipe open on fd, if it is one, as big a buffer as the system
// lets a process without privileges ask for (Linux's pipe-max-size, 1 MiB
// unless changed), so that a writer and its reader take turns a few times
// a megabyte rather than every 64 KiB.  Best effort: elsewhere, or where
// the system refuses (a user past their pipes' share), the pipe stays as
// it was.
inline void widen_pipe(int fd)
{
#ifdef F_SETPIPE_SZ
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))
		return;
	long widest = 1024 * 1024;
	if (std::FILE *setting = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
		if (std::fscanf(setting, "%ld", &widest) != 1)
			widest = 1024 * 1024;
		std::fclose(setting);
	}
	long now = fcntl(fd, F_GETPIPE_SZ);
	if (now >= 0 && now < widest)
		(void)fcntl(fd, F_SETPIPE_SZ, static_cast<int>(std::min<long>(widest, 1L << 30)));
#else
	(void)fd;
#endif
}

// Whether fd is the null device, which takes every write at once and
// keeps nothing: /dev/null, or Windows' NUL (a character device that is
// no console).
inline bool is_null_device(int fd)
{
#ifdef _WIN32
	HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
	DWORD mode;
	return GetFileType(h) == FILE_TYPE_CHAR && !GetConsoleMode(h, &mode);
#else
	struct stat out, null;
	return fstat(fd, &out) == 0 && S_ISCHR(out.st_mode) && stat("/dev/null", &null) == 0 &&
	       out.st_rdev == null.st_rdev;
#endif
}

// Makes standard output and standard error write their bytes untranslated.
inline void use_binary_standard_streams()
{
#ifdef _WIN32
	_setmode(1, _O_BINARY);
	_setmode(2, _O_BINARY);
#endif
}

#endif
