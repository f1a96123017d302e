// Bit counts of masks, as the processor's instructions give them.
#ifndef NUMBER_STACK_BITS_H
#define NUMBER_STACK_BITS_H

#include <bit>
#include <cstdint>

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
