// A window's numbers' offsets from the mask of their starts, eight bits
// at a time from a table of each byte's set bits: for the paths without a
// byte compress (AVX2, NEON).
#ifndef NUMBER_STACK_BIT_PLACES_H
#define NUMBER_STACK_BIT_PLACES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "window.h"

// The places of the set bits of each byte, the lowest first, eight bytes
// an entry: one load gives eight bits' offsets; and how many.
struct bit_places_table {
	std::uint64_t of[256];
	unsigned char count[256];
};

constexpr bit_places_table make_bit_places()
{
	bit_places_table table{};
	for (unsigned byte = 0; byte < 256; ++byte) {
		unsigned n = 0;
		for (unsigned bit = 0; bit < 8; ++bit)
			if ((byte >> bit) & 1)
				table.of[byte] |= std::uint64_t{bit} << (8 * n++);
		table.count[byte] = static_cast<unsigned char>(n);
	}
	return table;
}

inline constexpr bit_places_table BIT_PLACES = make_bit_places();

// The place of the k-th set bit of `numbers` at at[k], and past the last,
// to at[31], offsets of no meaning below 64.  Eight steps whatever the
// count, so that no loop's end mispredicts: each stores its byte's eight
// places, moved to the byte's, after the offsets before it.
//
// The zeros first, for the offsets past the count: the pushes of nothing
// past the last number take them, and the survivors' copy may read a text
// at one (a level above the top), which must lie in the window's copy.
// Left as they were, they would be whatever the stack held: no output
// shows it, but the load could reach past the stack.
[[gnu::always_inline]] inline void offsets_by_bit_places(number_mask numbers, unsigned char *at)
{
	std::memset(at, 0, 32);
	// The mask's bytes from memory: a byte loaded is one instruction, one
	// shifted out of a register two.
	unsigned char bytes[sizeof numbers];
	std::memcpy(bytes, &numbers, sizeof bytes);
	std::size_t count = 0;
	std::uint64_t base = 0, step = 0x0808080808080808u;
#ifdef __aarch64__
	// Hides that each step's base is a constant, which GCC would build
	// anew for each, in up to four instructions, rather than add.  (On x86
	// an add of the constant is what costs least.)
	__asm__("" : "+r"(step));
#endif
#pragma GCC unroll 8
	for (unsigned i = 0; i < sizeof numbers; ++i) {
		std::uint64_t places = BIT_PLACES.of[bytes[i]] + base;
		std::memcpy(at + count, &places, sizeof places);
		count += BIT_PLACES.count[bytes[i]];
		base += step;
	}
}

#endif
