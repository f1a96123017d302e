// The portable set: eight bytes at a time in a general register, which
// every target builds, and the definition that every other set is held
// to.  Nothing in it depends on the byte order: eight bytes are loaded as
// a little-endian integer on any target (load_chunk).
#ifndef NUMBER_STACK_PORTABLE_SET_H
#define NUMBER_STACK_PORTABLE_SET_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "set.h"
#include "../bytes/digits.h"
#include "../bytes/window.h"

// A match is the high bit of its byte.
struct portable_vectors {
	static constexpr unsigned WIDTH = 8;
	using bytes = std::uint64_t;
	using matches = std::uint64_t;

	static void load(bytes &x, const unsigned char *p) { x = load_chunk(p); }

	template <char c>
	static void equal(matches &m, const bytes &x) { m = bytes_equal(x, c); }

	template <char low, char high>
	static void in_range(matches &m, const bytes &x)
	{
		// Where low's bits are clear under the range's, an exclusive or
		// moves the range onto 0 to high - low and nothing else there.
		if constexpr (low % 16 == 0 && high - low < 16)
			m = values_at_most(x ^ (static_cast<unsigned char>(low) * LOW_BITS), high - low);
		else
			m = bytes_between(x, low, high);
	}

	static void either(matches &m, const matches &a, const matches &b) { m = a | b; }

	// The high bits gathered by a multiply into the top byte and brought
	// down.
	static window_mask mask(matches m) { return static_cast<window_mask>((m >> 7) * 0x0102040810204080u >> 56); }

	static void add_masks(matches a, matches b, window_mask &first, window_mask &second, unsigned i)
	{
		first |= static_cast<window_mask>(mask(a) << i);
		second |= static_cast<window_mask>(mask(b) << i);
	}
};

// Runs of at most 255 bytes with a byte-sized counter; the tail of the
// vector sets' counts too.
[[gnu::always_inline]] inline std::size_t count_byte_portable(const unsigned char *begin, const unsigned char *end,
                                                              unsigned char byte)
{
	std::size_t count = 0;
	while (begin != end) {
		std::size_t run = std::min<std::size_t>(static_cast<std::size_t>(end - begin), 255);
		unsigned char in_run = 0;
		for (std::size_t i = 0; i < run; ++i)
			in_run = static_cast<unsigned char>(in_run + (begin[i] == byte));
		count += in_run;
		begin += run;
	}
	return count;
}

// On aarch64 the portable classifier is a function of its own: its eight
// steps then keep their 64-bit constants in registers for the whole
// window, where inlined into the loop they were built anew in every step,
// four instructions each (4 instructions a number).  On x86 a constant is
// one instruction, and the call costs more than it saves (2 a number).
#ifdef __aarch64__
#define NUMBER_STACK_PORTABLE_CLASSIFY [[gnu::noinline]]
#else
#define NUMBER_STACK_PORTABLE_CLASSIFY
#endif

struct portable_set {
	static constexpr const char *name = "portable";
	static constexpr bool built = true;
	using vectors = portable_vectors;
	static bool runs_on(const processor &) { return true; }
	NUMBER_STACK_PORTABLE_CLASSIFY static byte_classes classify(const unsigned char *p)
	{
		return classify_window_with<portable_vectors>(p);
	}
	static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_portable(begin, end, byte);
	}
	// The C library's, which is vectorized where the target has vectors.
	static std::size_t bytes_before(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		const void *found = std::memchr(begin, byte, static_cast<std::size_t>(end - begin));
		return found ? static_cast<std::size_t>(static_cast<const unsigned char *>(found) - begin)
		             : static_cast<std::size_t>(end - begin);
	}
	template <auto path, typename Job, typename... Args>
	[[gnu::always_inline]] static auto enter(Args &...args)
	{
		return Job::template on<path>(args...);
	}
};

#endif
