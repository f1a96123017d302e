// The words for a system error in a message.  Each system's C library has
// its own (Windows' says "Not enough space" where glibc says "Cannot
// allocate memory"), and one program should say one thing for one fault on
// every system it runs on: the errors that opening, reading and writing
// can meet read as glibc words them everywhere.
#ifndef NUMBER_STACK_ERROR_TEXT_H
#define NUMBER_STACK_ERROR_TEXT_H

#include <cerrno>
#include <cstring>

// The text for errno value `code`; the system's own for a value not listed.
inline const char *error_text(int code)
{
	switch (code) {
	case EPERM: return "Operation not permitted";
	case ENOENT: return "No such file or directory";
	case EIO: return "Input/output error";
	case ENXIO: return "No such device or address";
	case EBADF: return "Bad file descriptor";
	case EAGAIN: return "Resource temporarily unavailable";
	case ENOMEM: return "Cannot allocate memory";
	case EACCES: return "Permission denied";
	case EBUSY: return "Device or resource busy";
	case ENODEV: return "No such device";
	case ENOTDIR: return "Not a directory";
	case EISDIR: return "Is a directory";
	case EINVAL: return "Invalid argument";
	case ENFILE: return "Too many open files in system";
	case EMFILE: return "Too many open files";
	case EFBIG: return "File too large";
	case ENOSPC: return "No space left on device";
	case EROFS: return "Read-only file system";
	case EPIPE: return "Broken pipe";
	case ENAMETOOLONG: return "File name too long";
#ifdef ELOOP
	case ELOOP: return "Too many levels of symbolic links";
#endif
#ifdef EDQUOT
	case EDQUOT: return "Disk quota exceeded";
#endif
	}
	return std::strerror(code);
}

#endif
