// The facts of a processor that the choice of path rests on: who made it,
// its family and model, and the instructions it runs.  A plain record, so
// that the choice (path_choice.h) is a function of it alone and can be
// tested on processors that no test machine is.
#ifndef NUMBER_STACK_PROCESSOR_H
#define NUMBER_STACK_PROCESSOR_H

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
	bool avx512vbmi2 = false;
	// Arm's vectors (Advanced SIMD): in every aarch64 processor, in some
	// 32-bit ones.
	bool neon = false;
};

// This processor's facts, read once: from CPUID on x86; on 32-bit Arm
// Linux, NEON from the features the kernel gives the program; on aarch64,
// NEON; elsewhere none.
const processor &this_processor();

// Whether pext and pdep run in microcode, tens of cycles where others
// take one: on AMD's processors before family 0x19 (Zen 3), Zen, Zen+ and
// Zen 2 and the Excavator before them, and on Hygon's, which are Zen's.
constexpr bool pext_is_slow(const processor &cpu)
{
	return (cpu.vendor == processor_vendor::amd || cpu.vendor == processor_vendor::hygon) && cpu.family < 0x19;
}

#endif
