// This processor's facts, from CPUID and the compiler's own reading of it.
#include "processor.h"

#include "instruction_sets.h"

#ifdef NUMBER_STACK_HAVE_SSE2
#include <cpuid.h>

#include <cstring>

namespace {

processor read_processor()
{
	processor cpu;
	unsigned top = 0, b = 0, c = 0, d = 0;
	if (__get_cpuid(0, &top, &b, &c, &d) != 0) {
		char vendor[12];
		std::memcpy(vendor, &b, 4);
		std::memcpy(vendor + 4, &d, 4);
		std::memcpy(vendor + 8, &c, 4);
		if (std::memcmp(vendor, "GenuineIntel", 12) == 0)
			cpu.vendor = processor_vendor::intel;
		else if (std::memcmp(vendor, "AuthenticAMD", 12) == 0)
			cpu.vendor = processor_vendor::amd;
		else if (std::memcmp(vendor, "HygonGenuine", 12) == 0)
			cpu.vendor = processor_vendor::hygon;
	}
	unsigned a = 0;
	if (top >= 1 && __get_cpuid(1, &a, &b, &c, &d) != 0) {
		unsigned family = (a >> 8) & 0xf, model = (a >> 4) & 0xf;
		if (family == 0xf)
			family += (a >> 20) & 0xff;
		if (family == 0x6 || family >= 0xf)
			model |= ((a >> 16) & 0xf) << 4;
		cpu.family = family;
		cpu.model = model;
	}
	// The compiler's checks also ask the system whether it saves the
	// AVX and AVX-512 registers, which CPUID alone does not tell.
	cpu.sse2 = __builtin_cpu_supports("sse2");
	cpu.avx2 = __builtin_cpu_supports("avx2");
	cpu.bmi1 = __builtin_cpu_supports("bmi");
	cpu.bmi2 = __builtin_cpu_supports("bmi2");
	cpu.popcnt = __builtin_cpu_supports("popcnt");
	cpu.avx512f = __builtin_cpu_supports("avx512f");
	cpu.avx512bw = __builtin_cpu_supports("avx512bw");
	cpu.avx512vl = __builtin_cpu_supports("avx512vl");
	cpu.avx512vbmi2 = __builtin_cpu_supports("avx512vbmi2");
	return cpu;
}

} // namespace

const processor &this_processor()
{
	static const processor cpu = read_processor();
	return cpu;
}
#else
const processor &this_processor()
{
	static const processor cpu;
	return cpu;
}
#endif
