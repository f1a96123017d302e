// What the stand-in for a microcoded pext (microcoded_pext.h) costs on this
// processor: cycles a call, each call's mask waiting on the last's result,
// for masks of 8, 16, 24 and 32 set bits, as a window of numbers has.  A
// cycle is a third of a chain of dependent multiplies, three cycles each
// on every x86 processor of the last fifteen years.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "microcoded_pext.h"
#include "random_bits.h"

namespace {

double seconds()
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double nanoseconds_a_cycle()
{
	double best = 1e9;
	for (int run = 0; run < 5; ++run) {
		unsigned long long v = 1, one = 1;
		__asm__("" : "+r"(one));
		double start = seconds();
		for (int i = 0; i < 10000000; ++i)
			__asm__ volatile("imul %1, %0\n\timul %1, %0\n\timul %1, %0\n\timul %1, %0" : "+r"(v) : "r"(one));
		best = std::min(best, (seconds() - start) * 1e9 / (10000000 * 4 * 3));
	}
	return best;
}

} // namespace

int main()
{
	const double cycle = nanoseconds_a_cycle();
	std::printf("clock %.2f GHz\n", 1 / cycle);
	random_bits r{1};
	// 0: masks of 8 to 32 set bits at random, as windows have them, whose
	// loop's end mispredicts as a microcoded one's may not.
	for (unsigned bits : {8u, 16u, 24u, 32u, 0u}) {
		static unsigned long long masks[4096];
		for (unsigned long long &mask : masks) {
			mask = 0;
			unsigned want = bits != 0 ? bits : 8 + below(r, 25);
			while (static_cast<unsigned>(__builtin_popcountll(mask)) < want)
				mask |= 1ull << below(r, 64);
		}
		unsigned long long zero = 0, result = 0, x = next(r);
		__asm__("" : "+r"(zero));
		double best = 1e9;
		for (int run = 0; run < 5; ++run) {
			double start = seconds();
			for (unsigned i = 0; i < 4096 * 64; ++i)
				result = microcoded_pext(x ^ result, masks[i % 4096] + (result & zero));
			best = std::min(best, (seconds() - start) * 1e9 / cycle / (4096 * 64));
		}
		__asm__ volatile("" : : "r"(result));
		if (bits != 0)
			std::printf("%u set bits: %.0f cycles a pext\n", bits, best);
		else
			std::printf("8 to 32 set bits at random (20 on average): %.0f cycles a pext\n", best);
	}
}
