// The few system calls the program makes, in one place, so that the reader
// and the writer stay the same on POSIX systems and on Windows.
//
// Everything goes through file descriptors in binary mode: the data file's
// CR and 0x1A rules and the CR LF line ends are applied by the program
// itself, so no C runtime may translate a byte on the way in or out.
#ifndef NUMBER_STACK_SYSTEM_IO_H
#define NUMBER_STACK_SYSTEM_IO_H

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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
#ifdef _WIN32
		_close(fd);
#else
		close(fd);
#endif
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

// One write(2), with the same conventions as read_some.
inline std::ptrdiff_t write_some(int fd, const void *from, std::size_t size)
{
	for (;;) {
#ifdef _WIN32
		std::ptrdiff_t n = _write(fd, from, static_cast<unsigned>(size));
#else
		std::ptrdiff_t n = write(fd, from, size);
#endif
		if (n >= 0 || errno != EINTR)
			return n;
	}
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
