#include "run.h"

#include <algorithm>
#include <cassert>

#include "../window/read_plain_window.h"
#include "../window/whole_window_step.h"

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
	case data_error::out_of_memory:
		outcome.kind = failure::out_of_memory;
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

// A zero of a part run that found the part's stack empty: it pops a number
// pushed before the part, and its line, left out, would have gone
// `written` bytes into the part's output.  False where ten have gone
// already.  `highest_at` is the highest top since the last hole, as an
// offset (top_offset).
[[gnu::always_inline]] inline bool leave_hole(stack_holes &holes, std::ptrdiff_t &highest_at, std::uint64_t written)
{
	if (holes.count == NUMBER_STACK_CAPACITY)
		return false;
	holes.peak = std::max(holes.peak, top_of(highest_at) - static_cast<int>(holes.count));
	holes.at[holes.count++] = written;
	// The part's stack is empty again.  (Not resetting it would give the
	// same peak: a top from before a hole, less the holes since, is never
	// above one noted.)
	highest_at = 0;
	return true;
}

// The loop of a run.  A `part` run is one over part of the data, from a
// stack whose numbers are unknown (see replay_part): only it keeps the
// peak, and only where the stack refuses a number does it differ.
// Each vector path compiles the loop for its instructions only where it
// is inlined into its path's entry (loop_job below), which the compiler
// would not do for a function this big unless told.
//
// A turn of the loop takes the first of these that can go: a whole
// window as one step, on a path that has it; else the numbers of a window
// of plain numbers, a step each; else one careful read step, which alone
// meets the end of the data, a byte that begins no number and a number
// too long for a window.  Each number goes through `take`: a push or pop
// without a branch, undone where the stack refuses it, which in a part
// run may leave a hole instead.  (The steps are written out here: as
// functions of their own, inlined, they cost 0.3 to 2.6 instructions a
// number more, measured on SSE2, AVX2, NEON and the portable path.)
template <bool part, byte_class_path path>
[[gnu::always_inline]] inline run_outcome replay_loop(data_file &f, output &out, number_stack &given, stack_holes *holes)
{
	if (f.error != data_error::none)
		return data_failure(f);
	if (!ready_output(out)) {
		run_outcome outcome;
		outcome.kind = failure::out_of_memory;
		return outcome;
	}
	// A copy that no output byte can alias, as the cursors below.
	number_stack stack = given;
	if constexpr (TAKES_WHOLE_WINDOWS<path>)
		assert(texts_ended(stack));
	// The cursors live in locals for the length of the loop, so that the
	// compiler can keep them in registers: a store of an output byte could
	// otherwise alias them.
	const unsigned char *p = f.pos;
	char *const line_start = out.buffer.data();
	// Room is made once a window, for as many lines as a window can pop.
	static_assert(MIN_OUTPUT_BUFFER >= MAX_WINDOW_NUMBERS * MAX_PRINTED_LENGTH);
	assert(out.buffer.size() >= MIN_OUTPUT_BUFFER);
	// Past this, no room for a window's lines.
	char *const room_ends = line_start + out.buffer.size() - MAX_WINDOW_NUMBERS * MAX_PRINTED_LENGTH;
	char *o = line_start + out.used;
	// The top and the highest since the last hole, as offsets (top_offset).
	std::ptrdiff_t top_at = top_offset(stack.top);
	std::ptrdiff_t highest_at = top_at;
	run_outcome outcome;
	std::uint64_t whole_windows = 0;
	plain_window window;
	// Pushes or pops one number, or leaves a hole; false when the stack
	// refuses it.  `text` is sixteen readable bytes and WORD_OVERREACH
	// more; `pop` is all ones for a zero (see push_or_pop).
	auto take = [&](const unsigned char *text, unsigned length, std::ptrdiff_t pop) {
		char *const line = o;
		o = push_or_pop<set_of<path>::MOVES_TEXTS_IN_VECTORS>(stack, top_at, text, length, pop, o);
		if (!stack_holds(top_at)) [[unlikely]] {
			o = line;
			top_at -= top_offset(1) - (top_offset(2) & pop);
			if constexpr (part) {
				if (pop != 0)
					return leave_hole(*holes, highest_at, out.written + static_cast<std::size_t>(o - line_start));
			}
			return false;
		}
		if constexpr (part)
			highest_at = std::max(highest_at, top_at);
		return true;
	};
	while (!at_end_of_data(f)) {
		if (o > room_ends) {
			out.used = static_cast<std::size_t>(o - line_start);
			if (!make_room(out))
				break;
			o = line_start;
		}
		if constexpr (TAKES_WHOLE_WINDOWS<path>) {
			if (step_whole_window<path>(f.end, p, stack, top_at, o, highest_at)) {
				++whole_windows;
				continue;
			}
		}
		bool plain = read_plain_window<path, TAKES_WHOLE_WINDOWS<path>>(f.end, p, window);
		for (window_mask starts = plain ? window.starts : 0; starts != 0; starts &= starts - 1) {
			unsigned start = lowest_set_bit(starts);
			const unsigned char *number = window.base + start;
			bool taken;
			if (!((window.reformat >> start) & 1)) {
				taken = take(number, plain_length(window, start), zero_mask(window, start));
			} else if (ten_digits_own_text(window, start)) {
				taken = take(number, plain_length(window, start), 0);
			} else {
				std::int32_t value;
				if (!plain_value(window, start, value)) {
					// Too long for the window: the careful step takes it.
					p = number;
					plain = false;
					break;
				}
				number_text text = text_of(value);
				taken = take(text.bytes, text.length, -std::ptrdiff_t{value == 0});
			}
			if (!taken) {
				f.token = number;
				std::int32_t value = 0;
				plain_value(window, start, value);
				outcome = stack_failure(f, value);
				break;
			}
		}
		if (!plain) {
			read_result r = read_number(f, p);
			if (!r.converted) {
				if (f.error == data_error::none)
					continue;
				outcome = data_failure(f);
				break;
			}
			// The step keeps its own token.
			number_text text = text_of(r.value);
			if (!take(text.bytes, text.length, -std::ptrdiff_t{r.value == 0}))
				outcome = stack_failure(f, r.value);
		}
		if (outcome.kind != failure::none)
			break;
	}
	if constexpr (part)
		holes->peak = std::max(holes->peak, top_of(highest_at) - static_cast<int>(holes->count));
	f.pos = p;
	outcome.whole_windows = whole_windows;
	out.used = static_cast<std::size_t>(o - line_start);
	stack.top = top_of(top_at);
	given = stack;
	return outcome;
}

// The loop of a run, as a path's entry enters it (on_path): compiled for
// the path's instructions as a whole, and flattened, so that its
// classifier is inlined into it and the compiler may use them anywhere in
// it.
template <bool part>
struct loop_job {
	template <byte_class_path path>
	[[gnu::always_inline]] static run_outcome on(data_file &f, output &out, number_stack &stack, stack_holes *holes)
	{
		return replay_loop<part, path>(f, out, stack, holes);
	}
};

} // namespace

run_outcome finish_run(run_outcome outcome, output &out)
{
	if (!flush_output(out)) {
		run_outcome failed;
		failed.kind = failure::write_error;
		failed.error_code = out.error_code;
		failed.whole_windows = outcome.whole_windows;
		return failed;
	}
	return outcome;
}

run_outcome replay(data_file &f, output &out, number_stack &stack, byte_class_path path)
{
	return finish_run(on_path<loop_job<false>>(path, f, out, stack, static_cast<stack_holes *>(nullptr)), out);
}

run_outcome replay(data_file &f, output &out)
{
	number_stack stack;
	return replay(f, out, stack);
}

run_outcome replay_part(data_file &f, output &out, number_stack &stack, stack_holes &holes,
                        byte_class_path path)
{
	holes = stack_holes{};
	return finish_run(on_path<loop_job<true>>(path, f, out, stack, &holes), out);
}
