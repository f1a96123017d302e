// splitmix64: a fixed seed gives the same bytes on every machine, for the
// generated test files and the benchmark's data.
#ifndef NUMBER_STACK_RANDOM_BITS_H
#define NUMBER_STACK_RANDOM_BITS_H

#include <cstdint>

struct random_bits {
	std::uint64_t state;
};

inline std::uint64_t next(random_bits &r)
{
	std::uint64_t z = (r.state += 0x9e3779b97f4a7c15u);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
	return z ^ (z >> 31);
}

// A number below n.
inline std::uint64_t below(random_bits &r, std::uint64_t n)
{
	return next(r) % n;
}

#endif
