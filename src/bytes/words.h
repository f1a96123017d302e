// Eight and sixteen bytes loaded and stored at any address, as the
// target's compiler can inline them.
//
// Most targets load and store a word at any address, and a copy of a
// known size compiles to those loads and stores.  A RISC-V processor may
// trap on one that is not aligned (the system then emulates it, hundreds
// of cycles), so its compiler copies such words a byte at a time, or
// calls memcpy for sixteen bytes.  There (NUMBER_STACK_ALIGNED_WORDS) a
// word at any address is made of the two aligned words around it, and
// the callers' buffers carry the room that takes: the aligned words that
// hold the bytes asked for are read whole, and may reach WORD_OVERREACH
// bytes past them.
#ifndef NUMBER_STACK_WORDS_H
#define NUMBER_STACK_WORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__riscv) && !defined(__riscv_misaligned_fast) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define NUMBER_STACK_ALIGNED_WORDS 1
inline constexpr std::size_t WORD_OVERREACH = 8;
#else
inline constexpr std::size_t WORD_OVERREACH = 0;
#endif

#ifdef NUMBER_STACK_ALIGNED_WORDS
// The aligned word at p, which must be aligned: a load the compiler
// inlines.
inline std::uint64_t aligned_word(const void *p)
{
	std::uint64_t w;
	std::memcpy(&w, __builtin_assume_aligned(p, 8), sizeof w);
	return w;
}

inline void store_aligned_word(void *p, std::uint64_t w)
{
	std::memcpy(__builtin_assume_aligned(p, 8), &w, sizeof w);
}

// The little-endian word made of the bytes from `shift` / 8 of `low` on
// and the bytes of `high` after them: the next word's bit shifted in
// twice, so that a shift of 0 takes none of it (a shift by 64 is not
// defined).
inline std::uint64_t funnel(std::uint64_t low, std::uint64_t high, unsigned shift)
{
	return low >> shift | (high << 1) << (63 - shift);
}

// What a shift left of x by `shift` pushes out of the word: x >> (64 -
// shift), and none of it for a shift of 0.
inline std::uint64_t shifted_out(std::uint64_t x, unsigned shift)
{
	return (x >> 1) >> (63 - shift);
}

inline const unsigned char *word_below(const void *p)
{
	return reinterpret_cast<const unsigned char *>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{7});
}

inline unsigned bit_offset(const void *p)
{
	return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p) & 7) * 8;
}
#endif

// The eight bytes at p as a word in the target's byte order.  Where words
// are aligned, the aligned words holding them are read whole.
inline std::uint64_t load_word(const unsigned char *p)
{
#ifdef NUMBER_STACK_ALIGNED_WORDS
	const unsigned char *w = word_below(p);
	return funnel(aligned_word(w), aligned_word(w + 8), bit_offset(p));
#else
	std::uint64_t x;
	std::memcpy(&x, p, sizeof x);
	return x;
#endif
}

// Sixteen bytes from `from` to `to`, both aligned to 8.
inline void copy_sixteen_aligned(unsigned char *to, const unsigned char *from)
{
	std::memcpy(__builtin_assume_aligned(to, 8), __builtin_assume_aligned(from, 8), 16);
}

// Sixteen bytes as one vector value, for a loop compiled for a set whose
// registers of sixteen bytes the compiler would not use for a copy of
// sixteen bytes on its own (32-bit Arm's NEON: four general registers,
// and the stack for a copy kept); in a function compiled without vectors
// it lowers to general registers.  Or as bytes aligned to 8.
typedef unsigned char sixteen_byte_vector __attribute__((vector_size(16)));
struct aligned_sixteen_bytes {
	alignas(8) unsigned char bytes[16];
};
template <bool in_vector>
using sixteen_bytes = std::conditional_t<in_vector, sixteen_byte_vector, aligned_sixteen_bytes>;

// The `count` words at `from` to `to`, which is aligned to 8, each
// aligned word under them loaded once where words are aligned.
[[gnu::always_inline]] inline void copy_words_to_aligned(unsigned char *to, const unsigned char *from, unsigned count)
{
#ifdef NUMBER_STACK_ALIGNED_WORDS
	const unsigned char *w = word_below(from);
	unsigned shift = bit_offset(from);
	std::uint64_t low = aligned_word(w);
	for (unsigned i = 0; i < 8 * count; i += 8) {
		std::uint64_t high = aligned_word(w + i + 8);
		store_aligned_word(to + i, funnel(low, high, shift));
		low = high;
	}
#else
	std::memcpy(__builtin_assume_aligned(to, 8), from, 8 * count);
#endif
}

// The sixteen bytes at `from` to `to`, which is aligned to 8 (a slot of
// the stack, a number_text).  Where words are aligned, the aligned words
// holding `from`'s bytes are read whole.
inline void copy_sixteen_to_aligned(unsigned char *to, const unsigned char *from)
{
	copy_words_to_aligned(to, from, 2);
}

// The sixteen bytes at `from`, which is aligned to 8, to `to`, in a
// buffer written in order: the bytes before `to` stay, and up to
// WORD_OVERREACH bytes after the sixteen may be overwritten with bytes of
// no meaning.  The buffer must be aligned to 8.
inline void copy_sixteen_in_order(char *to, const unsigned char *from)
{
#ifdef NUMBER_STACK_ALIGNED_WORDS
	unsigned char *w = const_cast<unsigned char *>(word_below(to));
	unsigned shift = bit_offset(to);
	std::uint64_t low = aligned_word(from), high = aligned_word(from + 8);
	std::uint64_t kept = aligned_word(w) & ((std::uint64_t{1} << shift) - 1);
	store_aligned_word(w, kept | low << shift);
	store_aligned_word(w + 8, shifted_out(low, shift) | high << shift);
	store_aligned_word(w + 16, shifted_out(high, shift));
#else
	std::memcpy(to, __builtin_assume_aligned(from, 8), 16);
#endif
}

#endif
