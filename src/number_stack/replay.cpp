#include "number_stack.h"

#include "../data_file/plain_numbers.h"

namespace {

run_outcome data_failure(const data_file &f)
{
	run_outcome outcome;
	outcome.error_code = f.error_code;
	switch (f.error) {
	case data_error::none:
		break;
	case data_error::open_failed:
		outcome.kind = failure::cannot_open;
		break;
	case data_error::read_failed:
		outcome.kind = failure::cannot_read;
		break;
	case data_error::unexpected_byte:
		outcome.kind = failure::unexpected_byte;
		outcome.where = token_position(f);
		outcome.byte = *f.token;
		break;
	}
	return outcome;
}

// The stack's refusal of a number: `value`, whose first byte is the token.
run_outcome stack_failure(data_file &f, std::int32_t value)
{
	run_outcome outcome;
	outcome.kind = value == 0 ? failure::nothing_to_pop : failure::stack_full;
	outcome.where = token_position(f);
	outcome.number = value;
	return outcome;
}

run_outcome run(data_file &f, output &out)
{
	if (f.error != data_error::none)
		return data_failure(f);
	// The cursors live in locals for the length of the loop, so that the
	// compiler can keep them in registers: a store of an output byte could
	// otherwise alias them.
	const unsigned char *p = f.pos;
	char *const line_start = out.buffer.data();
	// Room is made once a window, for as many lines as a window can pop.
	char *const last_window = line_start + OUTPUT_BUFFER_SIZE - MAX_PLAIN_NUMBERS * MAX_PRINTED_LENGTH;
	char *o = line_start + out.used;
	run_outcome outcome;
	number_stack stack;
	plain_window window;
	while (!at_end_of_data(f)) {
		if (o > last_window) {
			out.used = static_cast<std::size_t>(o - line_start);
			if (!flush_output(out))
				break;
			o = line_start;
		}
		// Whole windows of plain numbers where it can, one careful read
		// step where it cannot.
		bool plain = read_plain_window(f, p, window);
		for (std::uint64_t starts = plain ? window.starts : 0; starts != 0; starts &= starts - 1) {
			unsigned start = static_cast<unsigned>(std::countr_zero(starts));
			number_text text;
			bool zero;
			if (!((window.odd >> start) & 1)) {
				text = plain_text(window, start);
				zero = (window.zeros >> start) & 1;
			} else {
				std::int32_t value;
				if (!plain_value(window, start, value)) {
					// Too long for the window: the careful step takes it.
					p = window.base + start;
					plain = false;
					break;
				}
				text = text_of(value);
				zero = value == 0;
			}
			if (!stack_takes(stack, zero)) {
				f.token = window.base + start;
				std::int32_t value = 0;
				plain_value(window, start, value);
				outcome = stack_failure(f, value);
				break;
			}
			o = print_text(o, push_or_pop(stack, text, zero), zero);
		}
		if (!plain) {
			read_result r = read_number(f, p);
			if (!r.converted) {
				if (f.error == data_error::none)
					continue;
				outcome = data_failure(f);
				break;
			}
			bool zero = r.value == 0;
			if (!stack_takes(stack, zero)) {
				// The step keeps its own token.
				outcome = stack_failure(f, r.value);
				break;
			}
			o = print_text(o, push_or_pop(stack, text_of(r.value), zero), zero);
		}
		if (outcome.kind != failure::none)
			break;
	}
	f.pos = p;
	out.used = static_cast<std::size_t>(o - line_start);
	return outcome;
}

} // namespace

run_outcome replay(data_file &f, output &out)
{
	run_outcome outcome = run(f, out);
	// Output that cannot be written outranks any other failure: the
	// numbers printed before it would be lost without a word.
	if (!flush_output(out)) {
		outcome = run_outcome{};
		outcome.kind = failure::write_error;
		outcome.error_code = out.error_code;
	}
	return outcome;
}
