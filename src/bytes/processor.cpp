// This processor's facts: from CPUID on x86, from the kernel's hardware
// capabilities on 32-bit Arm Linux.
#include "processor.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <cpuid.h>

#include <cstdint>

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
	unsigned a = 0, leaf1_c = 0, leaf1_d = 0;
	if (top >= 1 && __get_cpuid(1, &a, &b, &leaf1_c, &leaf1_d) != 0) {
		unsigned family = (a >> 8) & 0xf, model = (a >> 4) & 0xf;
		if (family == 0xf)
			family += (a >> 20) & 0xff;
		if (family == 0x6 || family >= 0xf)
			model |= ((a >> 16) & 0xf) << 4;
		cpu.family = family;
		cpu.model = model;
	}
	// The features from CPUID itself, not the compiler's own checks: GCC
	// 12's reads them only from the makers it knows, and gives a Hygon
	// processor none at all.  AVX and AVX-512 also need the system to save
	// their registers (XCR0), which it says through OSXSAVE.
	unsigned leaf7_b = 0, leaf7_c = 0;
	if (top >= 7)
		__cpuid_count(7, 0, a, leaf7_b, leaf7_c, d);
	std::uint64_t saved = 0;
	if (leaf1_c & bit_OSXSAVE) {
		unsigned low, high;
		__asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
		saved = std::uint64_t{high} << 32 | low;
	}
	const bool ymm = (saved & 0x6) == 0x6, zmm = ymm && (saved & 0xe0) == 0xe0;
	cpu.sse2 = leaf1_d & bit_SSE2;
	cpu.popcnt = leaf1_c & bit_POPCNT;
	cpu.bmi1 = leaf7_b & bit_BMI;
	cpu.bmi2 = leaf7_b & bit_BMI2;
	cpu.avx2 = ymm && (leaf7_b & bit_AVX2);
	cpu.avx512f = zmm && (leaf7_b & bit_AVX512F);
	cpu.avx512bw = zmm && (leaf7_b & bit_AVX512BW);
	cpu.avx512vbmi2 = zmm && (leaf7_c & bit_AVX512VBMI2);
	return cpu;
}

} // namespace
#elif defined(__arm__) && defined(__linux__)
#include <asm/hwcap.h>
#include <sys/auxv.h>

namespace {

// The kernel says whether the processor has NEON and saves its registers.
processor read_processor()
{
	processor cpu;
	cpu.neon = (getauxval(AT_HWCAP) & HWCAP_NEON) != 0;
	return cpu;
}

} // namespace
#elif defined(__aarch64__)
namespace {

processor read_processor()
{
	processor cpu;
	cpu.neon = true;
	return cpu;
}

} // namespace
#else
namespace {

processor read_processor()
{
	return processor{};
}

} // namespace
#endif

const processor &this_processor()
{
	static const processor cpu = read_processor();
	return cpu;
}
