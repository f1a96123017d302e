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

// The stack's refusal of the i-th number of the batch.
run_outcome stack_failure(data_file &f, const plain_numbers &batch, unsigned i)
{
	if (batch.base)
		f.token = batch.base + batch.starts[i];
	run_outcome outcome;
	outcome.kind = batch.values[i] == 0 ? failure::nothing_to_pop : failure::stack_full;
	outcome.where = token_position(f);
	outcome.number = batch.values[i];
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
	// Room is made once a batch, for as many lines as a batch can pop.
	char *const last_batch = line_start + OUTPUT_BUFFER_SIZE - MAX_PLAIN_NUMBERS * MAX_LINE_LENGTH;
	char *o = line_start + out.used;
	run_outcome outcome;
	number_stack stack;
	plain_numbers batch;
	while (!at_end_of_data(f)) {
		// Whole windows of plain numbers where it can, one careful read
		// step where it cannot.
		read_plain_numbers(f, p, batch);
		if (batch.count == 0) {
			read_result r = read_number(f, p);
			if (!r.converted) {
				if (f.error == data_error::none)
					continue;
				outcome = data_failure(f);
				break;
			}
			batch.base = nullptr; // the step keeps its own token
			batch.values[0] = r.value;
			batch.count = 1;
		}
		// First the stack, then the printing, each a loop of its own
		// with no branch that depends on the data.
		std::int32_t popped[MAX_PLAIN_NUMBERS];
		unsigned pops = 0;
		for (unsigned i = 0; i < batch.count; ++i) {
			std::int32_t value = batch.values[i];
			if (!stack_takes(stack, value)) {
				outcome = stack_failure(f, batch, i);
				break;
			}
			popped[pops] = push_or_pop(stack, value);
			pops += value == 0;
		}
		if (o > last_batch) {
			out.used = static_cast<std::size_t>(o - line_start);
			if (!flush_output(out))
				break;
			o = line_start;
		}
		for (unsigned i = 0; i < pops; ++i)
			o += format_line(o, popped[i]);
		if (outcome.kind != failure::none || out.error_code != 0)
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
