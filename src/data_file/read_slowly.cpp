// The read step's rare paths.  They keep the exact rules where the fast
// path in data_file.h cannot: a CR inside a number joins its two sides, a
// number or a sign may straddle two blocks, and the end of the data may
// come in the middle of any step.
#include "data_file.h"

#include "position.h"

const unsigned char *skip_white_space_refill(data_file &f)
{
	if (!refill(f)) {
		if (f.error == data_error::none)
			f.end_of_data = true;
		f.pos = f.end;
		return nullptr;
	}
	return skip_white_space(f, f.pos);
}

read_result read_number_slowly(data_file &f, const unsigned char *p,
                               bool sign_taken)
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
			return {any_digit, static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude)};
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
	return {true, static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude)};
}

text_position token_position(const data_file &f)
{
	return f.token ? advance(f.block_position, f.block_begin, f.token)
	               : f.token_position;
}
