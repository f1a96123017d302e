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

// A window's masks gathered a step at a time by a multiply, or shifted
// in a step at a time and transposed once (portable_vectors): the second
// takes fewer instructions where a 64-bit constant costs more than one
// (20 a number on aarch64, measured, and 7 on riscv64), the first on
// x86_64 (4 a number) and wherever a mask is 32 bits.
#if defined(NUMBER_STACK_WINDOW_32) || defined(__x86_64__)
#define NUMBER_STACK_MASKS_BY_MULTIPLY 1
#endif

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

#ifdef NUMBER_STACK_MASKS_BY_MULTIPLY
	// The high bits gathered by a multiply into the top byte and brought
	// down.
	static window_mask mask(matches m) { return static_cast<window_mask>((m >> 7) * 0x0102040810204080u >> 56); }

	static void add_masks(matches a, matches b, window_mask &first, window_mask &second, unsigned i)
	{
		first |= static_cast<window_mask>(mask(a) << i);
		second |= static_cast<window_mask>(mask(b) << i);
	}
#else
	// A window's eight steps shifted into one word, two instructions a
	// step where a gather by a multiply takes five: step i's byte k comes
	// out at bit 8 k + i, which the classifier transposes to 8 i + k once
	// a window (MASKS_TRANSPOSED).
	static void add_masks(matches a, matches b, window_mask &first, window_mask &second, unsigned)
	{
		first = first >> 1 | a;
		second = second >> 1 | b;
	}
#endif
};

#ifndef NUMBER_STACK_MASKS_BY_MULTIPLY
template <>
inline constexpr bool MASKS_TRANSPOSED<portable_vectors> = true;
#endif

#ifdef NUMBER_STACK_ALIGNED_WORDS
// The portable vectors of a window copied to aligned words (words.h).
struct aligned_portable_vectors : portable_vectors {
	static void load(bytes &x, const unsigned char *p) { x = aligned_word(p); }
};

template <>
inline constexpr bool MASKS_TRANSPOSED<aligned_portable_vectors> = MASKS_TRANSPOSED<portable_vectors>;
#endif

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

// A word at a time: the bytes equal to `byte` marked by their high bits
// and added up in each byte's place, at most 255 words before the places
// are added up.  Where the target has no vectors that its compiler counts
// the bytes with (SSE2 on x86_64, NEON on aarch64, VSX on POWER), about a
// fifth of the instructions of a byte at a time.
inline std::size_t count_byte_by_words(const unsigned char *begin, const unsigned char *end, unsigned char byte)
{
	const unsigned char *aligned = reinterpret_cast<const unsigned char *>(
	    (reinterpret_cast<std::uintptr_t>(begin) + 7) & ~std::uintptr_t{7});
	if (end - begin < 16)
		return count_byte_portable(begin, end, byte);
	std::size_t count = count_byte_portable(begin, aligned, byte);
	std::size_t words = static_cast<std::size_t>(end - aligned) / 8;
	const unsigned char *p = aligned;
	while (words != 0) {
		std::size_t run = std::min<std::size_t>(words, 255);
		std::uint64_t in_places = 0;
		for (std::size_t i = 0; i < run; ++i, p += 8) {
			std::uint64_t w;
			std::memcpy(&w, __builtin_assume_aligned(p, 8), sizeof w);
			in_places += bytes_equal(w, byte) >> 7;
		}
		// Pairs of places, then all four pairs, by a multiply.
		std::uint64_t pairs = (in_places & 0x00ff00ff00ff00ffu) + (in_places >> 8 & 0x00ff00ff00ff00ffu);
		count += static_cast<std::size_t>((pairs * 0x0001000100010001u) >> 48);
		words -= run;
	}
	return count + count_byte_portable(p, end, byte);
}

#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__VSX__)
#define NUMBER_STACK_COUNT_BY_WORDS 0
#else
#define NUMBER_STACK_COUNT_BY_WORDS 1
#endif

// On aarch64 the portable classifier is a function of its own: its eight
// steps then keep their 64-bit constants in registers for the whole
// window, where inlined into the loop they were built anew in every step,
// four instructions each (4 instructions a number).  On x86 a constant is
// one instruction, and the call costs more than it saves (2 a number).
#if defined(__aarch64__) || defined(__riscv)
#define NUMBER_STACK_PORTABLE_CLASSIFY [[gnu::noinline]]
#else
#define NUMBER_STACK_PORTABLE_CLASSIFY
#endif

struct portable_set {
	static constexpr const char *name = "portable";
	static constexpr bool built = true;
	// Whether the run's step moves a text of sixteen bytes as a vector
	// (sixteen_bytes, words.h) rather than as the compiler copies bytes.
	static constexpr bool MOVES_TEXTS_IN_VECTORS = false;
	using vectors = portable_vectors;
	static bool runs_on(const processor &) { return true; }
	NUMBER_STACK_PORTABLE_CLASSIFY static byte_classes classify(const unsigned char *p)
	{
#ifdef NUMBER_STACK_ALIGNED_WORDS
		// Each aligned word under the window loaded once, not twice.
		alignas(8) unsigned char words[WINDOW_SIZE];
		copy_words_to_aligned(words, p, WINDOW_SIZE / 8);
		return classify_window_with<aligned_portable_vectors>(words);
#else
		return classify_window_with<portable_vectors>(p);
#endif
	}
	static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		if constexpr (NUMBER_STACK_COUNT_BY_WORDS)
			return count_byte_by_words(begin, end, byte);
		else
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
