// The facts of a processor that the choice of path rests on: who made it,
// its family and model, and the instructions it runs.  A plain record, so
// that the choice (path_choice.h) is a function of it alone and can be
// tested on processors that no test machine is.
#ifndef NUMBER_STACK_PROCESSOR_H
#define NUMBER_STACK_PROCESSOR_H

#include <cstdio>

enum class processor_vendor { other, intel, amd, hygon };

struct processor {
	processor_vendor vendor = processor_vendor::other;
	// As CPUID leaf 1 gives them, each with its extended part added in:
	// AMD's Zen 2 is family 0x17, Hygon's Dhyana 0x18.
	unsigned family = 0;
	unsigned model = 0;
	// The instructions that the processor runs and the system lets it run
	// (the wide registers' state saved): each path's check reads them.
	bool sse2 = false;
	bool avx2 = false;
	bool bmi1 = false;
	bool bmi2 = false;
	bool popcnt = false;
	bool avx512f = false;
	bool avx512bw = false;
	bool avx512vl = false;
	bool avx512vbmi2 = false;
	// Whether some core of the machine issues its instructions in order,
	// as Arm's Cortex-A53 and A55 and their kind do (the small cores of
	// most boards and phones): read on Arm.  A run's threads may land on
	// any core, so one such core is enough.
	bool in_order = false;
};

// This processor's facts, read once: from CPUID on x86, from /proc/cpuinfo
// on Arm's Linux; elsewhere none.
const processor &this_processor();

// Whether /proc/cpuinfo, as Linux gives it on Arm (a "CPU implementer"
// and a "CPU part" line a core), read from `cpuinfo` to its end, names a
// core that issues in order.
bool cpuinfo_names_in_order_core(std::FILE *cpuinfo);

// Whether pext and pdep run in microcode, tens of cycles where others
// take one: on AMD's processors before family 0x19 (Zen 3), Zen, Zen+ and
// Zen 2 and the Excavator before them, and on Hygon's, which are Zen's.
constexpr bool pext_is_slow(const processor &cpu)
{
	return (cpu.vendor == processor_vendor::amd || cpu.vendor == processor_vendor::hygon) && cpu.family < 0x19;
}

#endif
