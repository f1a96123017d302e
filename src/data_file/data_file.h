// The data file "016.dat": a stream of signed decimal numbers separated by
// white space, read as a Windows text file (every CR dropped, 0x1A ends the
// data), one number per read step.
//
// The file is read forward in blocks.  Each block is followed by a CR byte
// that is not data (the sentinel), then by bytes that are neither white
// space nor digits, so that the scanning loops need no bounds checks: a
// run of digits stops at the sentinel, which the careful path then tells
// from a real CR; a run of white space, which takes CRs in, stops just
// past it, and that alone says that the block is used up.
#ifndef NUMBER_STACK_DATA_FILE_H
#define NUMBER_STACK_DATA_FILE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "digits.h"

inline constexpr const char DATA_FILE_NAME[] = "016.dat";
inline constexpr std::size_t DATA_FILE_BLOCK_SIZE = 256 * 1024;

enum class data_error {
	none,
	open_failed,     // error_code holds errno
	read_failed,     // error_code holds errno
	unexpected_byte, // a byte that can begin no number, at the token
};

// Where a byte stands: LINE is 1 plus the LF bytes before it, COLUMN 1 plus
// the bytes before it on its line, not counting CRs or a skipped UTF-8 byte
// order mark.
struct text_position {
	std::uint64_t line;
	std::uint64_t column;
};

struct data_file {
	// The source: a descriptor, or, when fd is negative, bytes in memory.
	int fd = -1;
	const unsigned char *memory = nullptr;
	std::size_t memory_left = 0;
	bool source_done = false; // read(2) said end of file, or 0x1A was met
	bool started = false;     // the first block, with its byte order mark check, is read

	std::size_t block_size = DATA_FILE_BLOCK_SIZE;
	std::vector<unsigned char> block;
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
// error open_failed and must not be read.
data_file open_data_file(std::size_t block_size = DATA_FILE_BLOCK_SIZE);

// Reads the given bytes as if they were the file's whole contents.  The
// bytes must outlive the data_file.
data_file open_data_bytes(const void *bytes, std::size_t size,
                          std::size_t block_size = DATA_FILE_BLOCK_SIZE);

// True once a read step has asked for a byte and none was left.  Never
// reads ahead; false before the first read step.
inline bool at_end_of_data(const data_file &f)
{
	return f.end_of_data;
}

// The position of the token: the first character of the number that the
// last converting read step took, or the unexpected byte.
text_position token_position(const data_file &f);

// Slow paths of read_number, out of line.  Each may replace the block.
bool refill(data_file &f);
const unsigned char *skip_white_space_refill(data_file &f);
read_result read_number_slowly(data_file &f, const unsigned char *digits,
                               bool sign_taken);

// Skips white space from p.  Returns the first byte that is not white
// space, or nullptr when the data ran out (end_of_data is then set) or the
// read failed (error is then set).
inline const unsigned char *skip_white_space(data_file &f,
                                             const unsigned char *p)
{
	// CRs are skipped with the white space, the sentinel too: passing it
	// means that the block is used up.
	unsigned n;
	do {
		n = blank_run(load_chunk(p));
		p += n;
	} while (n == 8);
	return p > f.end ? skip_white_space_refill(f) : p;
}

inline bool is_digit(unsigned char c)
{
	return static_cast<unsigned char>(c - '0') < 10;
}

// One read step: white space, at most one sign, digits, then all the white
// space after them.  A sign that no digit follows is taken and dropped.
// Stops without taking a byte that can begin no number, and reports it as
// error unexpected_byte, since repeating the step would make no progress.
//
// `p` is the caller's copy of f.pos: the step reads and moves it, and
// writes f.pos only on its slow paths, so that a loop of steps can keep
// its cursor in a register.
inline read_result read_number(data_file &f, const unsigned char *&p)
{
	// The step before took the white space after its number, so there is
	// seldom any to skip here.
	if (blank_run(*p) != 0) {
		p = skip_white_space(f, p);
		if (!p) {
			p = f.end;
			return {false, 0};
		}
	}
	f.token = p;
	bool negative = *p == '-';
	bool sign_taken = negative | (*p == '+');
	const unsigned char *digits = p + sign_taken;

	// Up to sixteen digits here; then a byte that ends the number for
	// certain.  Anything else, including a CR that may join more digits
	// on, is left to the careful path.
	std::uint64_t first = chunk_values(load_chunk(digits));
	unsigned n = digit_run(first);
	std::uint32_t magnitude = 0;
	if (n == 8) {
		std::uint64_t second = chunk_values(load_chunk(digits + 8));
		unsigned more = digit_run(second);
		if (more != 0 && more != 8)
			magnitude = digits_value(first, 8) * POWERS_OF_TEN[more] + digits_value(second, more);
		n += more;
	}
	const unsigned char *after = digits + n;
	bool may_join = (*after == '\r') &
	                ((after == f.end) | is_digit(after[1]) | (after[1] == '\r'));
	if ((n == 0) | (n == 16) | may_join) {
		read_result r = read_number_slowly(f, digits, sign_taken);
		p = f.pos;
		return r;
	}
	if (n <= 8)
		magnitude = digits_value(first, n);
	std::int32_t value =
	    static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
	p = skip_white_space(f, after);
	if (!p)
		p = f.end;
	return {true, value};
}

inline read_result read_number(data_file &f)
{
	const unsigned char *p = f.pos;
	read_result r = read_number(f, p);
	f.pos = p;
	return r;
}

#endif
