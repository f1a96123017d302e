// Bit counts of masks, as the processor's instructions give them.
#ifndef NUMBER_STACK_BITS_H
#define NUMBER_STACK_BITS_H

#include <bit>
#include <cstdint>

#if defined(__riscv) && !defined(__riscv_zbb)
// RISC-V without the bit instructions (Zbb): the compiler's counts are
// library calls, twenty instructions and more.  Here the lowest set bit,
// alone in its word, times a de Bruijn sequence, whose top six bits are
// then a different pattern for each of the 64 places, and a table from
// those patterns to the places: five instructions.
#define NUMBER_STACK_SOFT_BIT_COUNTS 1

inline constexpr std::uint64_t DE_BRUIJN_64 = 0x03f79d71b4cb0a89u;

struct de_bruijn_places {
	unsigned char place[64];
};

constexpr de_bruijn_places make_de_bruijn_places()
{
	de_bruijn_places t{};
	for (unsigned i = 0; i < 64; ++i)
		t.place[(DE_BRUIJN_64 << i) >> 58] = static_cast<unsigned char>(i);
	return t;
}

inline constexpr de_bruijn_places DE_BRUIJN_PLACES = make_de_bruijn_places();

// The place of the one bit set in `bit`.
inline unsigned place_of_bit(std::uint64_t bit)
{
	return DE_BRUIJN_PLACES.place[(bit * DE_BRUIJN_64) >> 58];
}

inline unsigned lowest_set_bit(std::uint64_t x)
{
	return place_of_bit(x & (0 - x));
}

inline unsigned trailing_zeros(std::uint64_t x)
{
	return x != 0 ? lowest_set_bit(x) : 64;
}

inline unsigned leading_zeros(std::uint64_t x)
{
	if (x == 0)
		return 64;
	// Every bit below the highest set, then the highest alone.
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	x |= x >> 32;
	return 63 - place_of_bit(x ^ x >> 1);
}

inline unsigned lowest_set_bit(std::uint32_t x)
{
	return lowest_set_bit(std::uint64_t{x});
}

inline unsigned trailing_zeros(std::uint32_t x)
{
	return x != 0 ? lowest_set_bit(x) : 32;
}

inline unsigned leading_zeros(std::uint32_t x)
{
	return leading_zeros(std::uint64_t{x}) - 32;
}
#else
// std::countr_zero and std::countl_zero, the width for no bit set.
// A 32-bit target's library counts 64 bits in a call; two counts of 32
// bits each are a few instructions.
inline unsigned trailing_zeros(std::uint64_t x)
{
#if UINTPTR_MAX == 0xffffffffu && defined(__GNUC__)
	std::uint32_t low = static_cast<std::uint32_t>(x), high = static_cast<std::uint32_t>(x >> 32);
	return low != 0 ? static_cast<unsigned>(__builtin_ctz(low))
	                : high != 0 ? 32 + static_cast<unsigned>(__builtin_ctz(high)) : 64;
#else
	return static_cast<unsigned>(std::countr_zero(x));
#endif
}

// The library's count: one instruction on 64-bit targets, and inlined on
// 32-bit ones too, a count on each half, with no call into libgcc.
inline unsigned leading_zeros(std::uint64_t x)
{
	return static_cast<unsigned>(std::countl_zero(x));
}

inline unsigned trailing_zeros(std::uint32_t x)
{
	return static_cast<unsigned>(std::countr_zero(x));
}

// The lowest set bit of x, which must have one: a processor without
// tzcnt then needs no check for none.
inline unsigned lowest_set_bit(std::uint64_t x)
{
#if UINTPTR_MAX == 0xffffffffu
	return trailing_zeros(x);
#else
	return static_cast<unsigned>(__builtin_ctzll(x));
#endif
}

inline unsigned lowest_set_bit(std::uint32_t x)
{
	return static_cast<unsigned>(__builtin_ctz(x));
}

inline unsigned leading_zeros(std::uint32_t x)
{
	return static_cast<unsigned>(std::countl_zero(x));
}

#endif

// The eight-by-eight matrix of bits of x transposed, bit 8 k + i to 8 i +
// k, by three rounds of swaps of blocks across its diagonal.
inline std::uint64_t transposed_eight_by_eight(std::uint64_t x)
{
	std::uint64_t t = (x ^ x >> 7) & 0x00aa00aa00aa00aau;
	x ^= t ^ t << 7;
	t = (x ^ x >> 14) & 0x0000cccc0000ccccu;
	x ^= t ^ t << 14;
	t = (x ^ x >> 28) & 0x00000000f0f0f0f0u;
	return x ^ t ^ t << 28;
}

#endif
