// The data file "016.dat": a stream of signed decimal numbers separated by
// white space, read as a Windows text file (every CR dropped, 0x1A ends the
// data), one number per read step.
//
// The file is read forward in blocks.  Each block is followed by a CR byte
// that is not data (the sentinel), then by bytes that are neither white
// space nor digits, so that the scanning loops need no bounds checks: a
// run of digits stops at the sentinel, which the read step then tells
// from a real CR; a run of white space, which takes CRs in, stops just
// past it, and that alone says that the block is used up.
#ifndef NUMBER_STACK_DATA_FILE_H
#define NUMBER_STACK_DATA_FILE_H

#include <cstddef>
#include <cstdint>

#include "../bytes/digits.h"
#include "../platform/memory.h"
#include "position.h"

inline constexpr const char DATA_FILE_NAME[] = "016.dat";
inline constexpr std::size_t DATA_FILE_BLOCK_SIZE = 256 * 1024;
// The bytes after a block's data that the scanning loops may load: the
// sentinel, then bytes that are neither white space nor digits, as many
// as two words and the overreach of an aligned load (words.h).
inline constexpr std::size_t DATA_FILE_PADDING = 1 + 2 * sizeof(std::uint64_t) + WORD_OVERREACH;

enum class data_error {
	none,
	open_failed,     // error_code holds errno
	read_failed,     // error_code holds errno
	unexpected_byte, // a byte that can begin no number, at the token
	out_of_memory,   // the block could not be had
};

struct data_file {
	// The source: a descriptor, or, when fd is negative, bytes in memory.
	int fd = -1;
	const unsigned char *memory = nullptr;
	std::size_t memory_left = 0;
	bool source_done = false; // read(2) said end of file, or 0x1A was met
	bool started = false;     // the first block, with its byte order mark check, is read

	std::size_t block_size = DATA_FILE_BLOCK_SIZE;
	heap_buffer<unsigned char> block;
	const unsigned char *block_begin = nullptr; // first data byte of the block
	const unsigned char *pos = nullptr;         // next byte to take
	const unsigned char *end = nullptr;         // the sentinel after the data

	bool end_of_data = false;
	data_error error = data_error::none;
	int error_code = 0;

	// The token is where the current number began, or the unexpected byte.
	// While it is in the block it is a pointer; a refill turns it into a
	// position before the block is overwritten.
	const unsigned char *token = nullptr;
	text_position token_position = {1, 1};
	text_position block_position = {1, 1}; // of block_begin
};

struct read_result {
	bool converted;
	std::int32_t value; // meaningful only when converted
};

// Opens DATA_FILE_NAME in the working directory.  On failure the result has
// error open_failed, or out_of_memory, and must not be read.
data_file open_data_file(std::size_t block_size = DATA_FILE_BLOCK_SIZE);

// Reads the given bytes as if they were the file's whole contents.  The
// bytes must outlive the data_file.  Fails as open_data_file may, with
// out_of_memory.
data_file open_data_bytes(const void *bytes, std::size_t size,
                          std::size_t block_size = DATA_FILE_BLOCK_SIZE);

// Reads the bytes from `begin` to `end` as if they were the file's whole
// contents, in place: at least DATA_FILE_PADDING bytes after `end` must be
// writable, and are overwritten.  The byte order mark is looked for only
// when `at_file_start`.  Positions count from 1:1 at `begin`.
data_file open_data_view(unsigned char *begin, unsigned char *end, bool at_file_start);

// Reads up to `size` bytes of the file's source at `offset`, as they are
// in the file: the count, 0 at the source's end, -1 with errno set if the
// read failed.  Safe to call from several threads at once.  On Windows it
// moves the file position that the read steps go on from, so read steps
// after it need a seek_data_file first.
std::ptrdiff_t read_data_at(const data_file &f, void *to, std::size_t size, std::uint64_t offset);

// The size of the source: of the regular file, or of the bytes in
// memory; -1 for anything else (a pipe, a device) or when it cannot be
// told.
std::int64_t source_size(const data_file &f);

// Moves a data file that has not been read yet to `offset` bytes into its
// source, so that the read steps go on from there, with the text
// positions they would have had, whatever reads at offsets did before.
// Reads the bytes before it again to count them.  Returns false, with
// error read_failed, if a read fails or the source cannot move there.
bool seek_data_file(data_file &f, std::uint64_t offset);

// True once a read step has asked for a byte and none was left.  Never
// reads ahead; false before the first read step.
inline bool at_end_of_data(const data_file &f)
{
	return f.end_of_data;
}

// The position of the token: the first character of the number that the
// last converting read step took, or the unexpected byte.
text_position token_position(const data_file &f);

// Refills the block once it is used up: keeps the positions that its bytes
// stand for, reads the next bytes, applies the 0x1A rule and, first, skips
// a byte order mark.  Returns false when no byte is left (source_done) or
// the read failed (error).
bool refill(data_file &f);

// One read step: white space, at most one sign, digits, then all the white
// space after them.  A sign that no digit follows is taken and dropped.
// Stops without taking a byte that can begin no number, and reports it as
// error unexpected_byte, since repeating the step would make no progress.
//
// `p` is the caller's copy of f.pos, read and moved by the step, so that a
// loop of steps can keep its cursor in a register.
read_result read_number(data_file &f, const unsigned char *&p);

inline read_result read_number(data_file &f)
{
	const unsigned char *p = f.pos;
	read_result r = read_number(f, p);
	f.pos = p;
	return r;
}

#endif
