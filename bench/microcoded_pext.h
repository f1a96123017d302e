// Force-included into a copy of the core (bench/CMakeLists.txt): every
// pext the loops take costs what it costs where it runs in microcode, so
// that a processor at hand can time what AMD's Zen to Zen 2 and Hygon's
// run.  Public measurements of those give tens of cycles a pext, about 18
// and 4.5 more for each set bit of the mask; the stand-in's steps depend
// on each other through the mask, three multiplies to start and a step a
// set bit, and bench/microcoded_pext_cost says what it costs here.
#ifndef NUMBER_STACK_BENCH_MICROCODED_PEXT_H
#define NUMBER_STACK_BENCH_MICROCODED_PEXT_H

#include <immintrin.h>

[[gnu::always_inline]] inline unsigned long long microcoded_pext(unsigned long long bits, unsigned long long mask)
{
	unsigned long long one = 1, zero = 0;
	__asm__("" : "+r"(one), "+r"(zero));
	unsigned long long left = mask;
	for (int i = 0; i < 3; ++i)
		__asm__("imul %1, %0" : "+r"(left) : "r"(one));
	unsigned long long gathered = left & ~mask, bit = 1;
	while (left != 0) {
		unsigned long long lowest = left & (0 - left);
		gathered |= bit & (0 - static_cast<unsigned long long>((bits & lowest) != 0));
		bit <<= 1;
		left &= left - 1;
		__asm__("add %1, %0\n\tadd %1, %0" : "+r"(left) : "r"(zero));
	}
	return gathered;
}

#define _pext_u64 microcoded_pext

#endif
