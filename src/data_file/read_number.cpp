// The read step, byte rule by byte rule: a CR inside a number joins its
// two sides, a number or a sign may straddle two blocks, and the end of
// the data may come in the middle of any step.  Windows of plain numbers
// take the common case elsewhere, eight digits a time here.
#include "data_file.h"

#include "position.h"

namespace {

// White space, CR included: CRs are dropped anyway.
bool is_white_space(unsigned char c)
{
	return blank_bits(c) != 0;
}

// Skips white space from p.  Returns the first byte that is not white
// space, or nullptr when the data ran out (end_of_data is then set) or the
// read failed (error is then set).
const unsigned char *skip_white_space(data_file &f, const unsigned char *p)
{
	for (;;) {
		// Passing the sentinel, a CR, means that the block is used up.
		unsigned n;
		do {
			n = blank_run(load_chunk(p));
			p += n;
		} while (n == 8);
		if (p <= f.end)
			return p;
		if (!refill(f)) {
			if (f.error == data_error::none)
				f.end_of_data = true;
			return nullptr;
		}
		p = f.pos;
	}
}

// The read step from the first byte after its sign, or its first byte
// where it has none: the digits, the CRs that join them, and the white
// space after them.
read_result read_digits(data_file &f, const unsigned char *p, bool sign_taken)
{
	bool negative = sign_taken && p[-1] == '-';
	bool any_digit = false;
	// Numbers of any length reduce the same way: arithmetic modulo 2^32
	// is exact for the value rule, whatever was carried out of it.
	std::uint32_t magnitude = 0;
	for (;;) {
		std::uint64_t values = chunk_values(load_chunk(p));
		if (unsigned n = digit_run(values)) {
			magnitude = magnitude * POWERS_OF_TEN[n] + digits_value(values, n);
			p += n;
			any_digit = true;
			if (n == 8)
				continue;
		}
		if (*p != '\r')
			break;
		if (p != f.end) {
			++p;
			continue;
		}
		f.pos = p;
		if (!refill(f)) {
			// A number cut short by a failed read may have had more
			// digits: it is not acted on.
			if (f.error != data_error::none)
				return {false, 0};
			f.end_of_data = true;
			return {any_digit, signed_value(magnitude, negative)};
		}
		p = f.pos;
	}

	f.pos = p;
	if (!any_digit) {
		// A lone sign is dropped.  Without one, nothing was taken, and
		// the next step would stop at the same byte again.
		if (!sign_taken) {
			f.error = data_error::unexpected_byte;
			f.token = p;
		}
		return {false, 0};
	}
	const unsigned char *next = skip_white_space(f, p);
	f.pos = next ? next : f.end;
	return {true, signed_value(magnitude, negative)};
}

} // namespace

read_result read_number(data_file &f, const unsigned char *&p)
{
	// The step before took the white space after its number, so there is
	// seldom any to skip here.
	if (is_white_space(*p)) {
		p = skip_white_space(f, p);
		if (!p) {
			p = f.pos = f.end;
			return {false, 0};
		}
	}
	f.token = p;
	bool sign_taken = *p == '-' || *p == '+';
	read_result r = read_digits(f, p + sign_taken, sign_taken);
	p = f.pos;
	return r;
}

text_position token_position(const data_file &f)
{
	return f.token ? advance(f.block_position, f.block_begin, f.token)
	               : f.token_position;
}
