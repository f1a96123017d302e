#include "output.h"

#include <cerrno>
#include <cstring>

#include "../platform/system_io.h"

namespace {

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

unsigned decimal_length(std::uint32_t n)
{
	unsigned length = 1;
	for (std::uint32_t limit = 10; length < 10 && n >= limit; limit *= 10)
		++length;
	return length;
}

} // namespace

std::size_t format_line(char *to, std::int32_t value)
{
	char *p = to;
	std::uint32_t n = static_cast<std::uint32_t>(value);
	if (value < 0) {
		*p++ = '-';
		n = 0u - n;
	}
	p += decimal_length(n);
	char *digits_end = p;
	// Two digits at a time, from the last.
	while (n >= 100) {
		p -= 2;
		std::memcpy(p, DIGIT_PAIRS + 2 * (n % 100), 2);
		n /= 100;
	}
	if (n >= 10)
		std::memcpy(p - 2, DIGIT_PAIRS + 2 * n, 2);
	else
		p[-1] = static_cast<char>('0' + n);
	digits_end[0] = '\r';
	digits_end[1] = '\n';
	return static_cast<std::size_t>(digits_end + 2 - to);
}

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
			out.error_code = n < 0 ? errno : EIO;
			return false;
		}
		p += n;
		left -= static_cast<std::size_t>(n);
	}
	return true;
}
