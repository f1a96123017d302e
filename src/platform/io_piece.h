// A piece of a gathered write, apart from the system calls (system_io.h),
// so that a header can speak of pieces without the system's headers, which
// on Windows define words as macros (ALTERNATE, for one).
#ifndef NUMBER_STACK_IO_PIECE_H
#define NUMBER_STACK_IO_PIECE_H

#include <cstddef>

#ifdef _WIN32
struct io_piece {
	void *iov_base;
	std::size_t iov_len;
};

inline constexpr int GATHER_MAX = 1024;
#else
#include <climits>
#include <sys/uio.h>

// POSIX's own, so that writev takes an array of them as it stands.
using io_piece = iovec;

// The most pieces one gathered write takes.
inline constexpr int GATHER_MAX = IOV_MAX;
#endif

#endif
