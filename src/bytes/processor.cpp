// This processor's facts: from CPUID on x86, from /proc/cpuinfo on Arm.
#include "processor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "instruction_sets.h"

namespace {

// The cores that issue in order, by their maker's code and part number as
// the main ID register gives them: Arm's Cortex-A32, A34, A35, A53, A55,
// A510 and A520, Qualcomm's Kryo "Silver" cores, which are A53s and A55s,
// and Cavium's ThunderX.
struct core_part {
	unsigned implementer, part;
};
constexpr core_part IN_ORDER_CORES[] = {{0x41, 0xd01}, {0x41, 0xd02}, {0x41, 0xd04}, {0x41, 0xd03},
                                        {0x41, 0xd05}, {0x41, 0xd46}, {0x41, 0xd80}, {0x51, 0x801},
                                        {0x51, 0x803}, {0x51, 0x805}, {0x43, 0x0a1}, {0x43, 0x0a2},
                                        {0x43, 0x0a3}};

// The number of a line "key<blanks>: number", if the line is one.
bool field(const char *line, const char *key, unsigned &value)
{
	std::size_t length = std::strlen(key);
	if (std::strncmp(line, key, length) != 0)
		return false;
	const char *p = line + length;
	while (*p == ' ' || *p == '\t')
		++p;
	if (*p != ':')
		return false;
	char *end = nullptr;
	unsigned long number = std::strtoul(p + 1, &end, 0);
	if (end == p + 1)
		return false;
	value = static_cast<unsigned>(number);
	return true;
}

bool issues_in_order(unsigned implementer, unsigned part)
{
	for (core_part core : IN_ORDER_CORES)
		if (core.implementer == implementer && core.part == part)
			return true;
	return false;
}

} // namespace

bool cpuinfo_names_in_order_core(std::FILE *cpuinfo)
{
	// Each core's part follows its maker's code.
	unsigned implementer = 0, value = 0;
	// A line longer than the buffer (the features') comes in pieces, of
	// which only the first is read as a line.
	char piece[256];
	bool line_start = true;
	while (std::fgets(piece, sizeof piece, cpuinfo) != nullptr) {
		if (line_start) {
			if (field(piece, "CPU implementer", value))
				implementer = value;
			else if (field(piece, "CPU part", value) && issues_in_order(implementer, value))
				return true;
		}
		line_start = std::strchr(piece, '\n') != nullptr;
	}
	return false;
}

#ifdef NUMBER_STACK_HAVE_SSE2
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
	cpu.avx512vl = zmm && (leaf7_b & bit_AVX512VL);
	cpu.avx512vbmi2 = zmm && (leaf7_c & bit_AVX512VBMI2);
	return cpu;
}

} // namespace
#elif defined(__aarch64__) && defined(__linux__)
namespace {

// Without /proc (a bare container), no core is taken to issue in order.
processor read_processor()
{
	processor cpu;
	if (std::FILE *cpuinfo = std::fopen("/proc/cpuinfo", "r")) {
		cpu.in_order = cpuinfo_names_in_order_core(cpuinfo);
		std::fclose(cpuinfo);
	}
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
