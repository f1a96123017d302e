// The choice of path on the processors that users run: the fastest that
// each has, and never one whose loop takes pext where pext is microcoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "paths/paths.h"

namespace {

using p = byte_class_path;

// Each instruction set's facts, as CPUID and the system report them.
constexpr processor with_sse2(processor_vendor vendor, unsigned family, unsigned model)
{
	processor cpu;
	cpu.vendor = vendor;
	cpu.family = family;
	cpu.model = model;
	cpu.sse2 = cpu.popcnt = true;
	return cpu;
}

constexpr processor with_avx2(processor_vendor vendor, unsigned family, unsigned model)
{
	processor cpu = with_sse2(vendor, family, model);
	cpu.avx2 = cpu.bmi1 = cpu.bmi2 = true;
	return cpu;
}

constexpr processor with_avx512(processor_vendor vendor, unsigned family, unsigned model, bool vbmi2)
{
	processor cpu = with_avx2(vendor, family, model);
	cpu.avx512f = cpu.avx512bw = true;
	cpu.avx512vbmi2 = vbmi2;
	return cpu;
}

constexpr processor arm(bool neon)
{
	processor cpu;
	cpu.neon = neon;
	return cpu;
}

constexpr auto intel = processor_vendor::intel, amd = processor_vendor::amd, hygon = processor_vendor::hygon;

struct choice_case {
	const char *name;
	processor cpu;
	// The path chosen where windows are 64 bytes (x86_64), and where they
	// are 32 (i686, and the narrow build), which build no AVX-512 path.
	byte_class_path wide, narrow;
	// The path chosen where the target builds NEON and no x86 path
	// (aarch64, armhf): the portable one unless the case says another.
	byte_class_path on_arm = p::portable;
};

const choice_case CHOICE_CASES[] = {
    {"Core 2 (SSE2 only)", with_sse2(intel, 6, 0x0f), p::sse2, p::sse2},
    {"Haswell", with_avx2(intel, 6, 0x3c), p::avx2, p::avx2},
    {"Skylake", with_avx2(intel, 6, 0x5e), p::avx2, p::avx2},
    // AVX-512 without VBMI2's byte compress: AVX2's window.
    {"Skylake-SP, Cascade Lake, Cooper Lake (model 0x55)", with_avx512(intel, 6, 0x55, false), p::avx2, p::avx2},
    {"Ice Lake server", with_avx512(intel, 6, 0x6a, true), p::avx512_vbmi2, p::avx2},
    {"Ice Lake client", with_avx512(intel, 6, 0x7e, true), p::avx512_vbmi2, p::avx2},
    {"Sapphire Rapids", with_avx512(intel, 6, 0x8f, true), p::avx512_vbmi2, p::avx2},
    {"Alder Lake", with_avx2(intel, 6, 0x97), p::avx2, p::avx2},
    {"Raptor Lake", with_avx2(intel, 6, 0xb7), p::avx2, p::avx2},
    // pext in microcode: SSE2, whose loop takes none.
    {"Excavator", with_avx2(amd, 0x15, 0x60), p::sse2, p::sse2},
    {"Zen (EPYC Naples)", with_avx2(amd, 0x17, 0x01), p::sse2, p::sse2},
    {"Zen+ (Ryzen 2000)", with_avx2(amd, 0x17, 0x08), p::sse2, p::sse2},
    {"Zen 2 (EPYC Rome)", with_avx2(amd, 0x17, 0x31), p::sse2, p::sse2},
    {"Zen 2 (Ryzen 3000)", with_avx2(amd, 0x17, 0x71), p::sse2, p::sse2},
    {"Hygon Dhyana", with_avx2(hygon, 0x18, 0x00), p::sse2, p::sse2},
    {"Zen 3 (EPYC Milan)", with_avx2(amd, 0x19, 0x01), p::avx2, p::avx2},
    {"Zen 3 (Ryzen 5000)", with_avx2(amd, 0x19, 0x21), p::avx2, p::avx2},
    {"Zen 4 (EPYC Genoa)", with_avx512(amd, 0x19, 0x11, true), p::avx512_vbmi2, p::avx2},
    {"Zen 4 (Ryzen 7000)", with_avx512(amd, 0x19, 0x61, true), p::avx512_vbmi2, p::avx2},
    {"Zen 5 (EPYC Turin)", with_avx512(amd, 0x1a, 0x02, true), p::avx512_vbmi2, p::avx2},
    {"Zen 5 (Ryzen 9000)", with_avx512(amd, 0x1a, 0x44, true), p::avx512_vbmi2, p::avx2},
    // A processor that names no known maker: its pext is taken as fast.
    {"another maker's, with AVX2", with_avx2(processor_vendor::other, 7, 0x1b), p::avx2, p::avx2},
    // Arm: NEON where the processor has it, as every aarch64 one and most
    // 32-bit ones do.
    {"aarch64; 32-bit Cortex-A7, Cortex-A15, Cortex-A9 with NEON", arm(true), p::portable, p::portable, p::neon},
    {"32-bit Cortex-A9 without NEON (Tegra 2), ARMv7 with VFPv3-D16 alone", arm(false), p::portable, p::portable,
     p::portable},
    {"no facts at all", processor{}, p::portable, p::portable},
};

bool built(byte_class_path path)
{
	return std::find(BYTE_CLASS_PATHS.begin(), BYTE_CLASS_PATHS.end(), path) != BYTE_CLASS_PATHS.end();
}

} // namespace

TEST(PathChoice, OnTheProcessorsUsersRun)
{
	for (const choice_case &c : CHOICE_CASES) {
		byte_class_path expected = WINDOW_SIZE == 64 ? c.wide : c.narrow;
		// A target with no x86 paths takes its own, where it has it.
		if (!built(p::sse2))
			expected = built(p::neon) ? c.on_arm : p::portable;
		byte_class_path chosen = choose_byte_class_path(c.cpu);
		EXPECT_EQ(byte_class_path_name(chosen), std::string(byte_class_path_name(expected))) << c.name;
		if (pext_is_slow(c.cpu)) {
			EXPECT_FALSE(byte_class_path_takes_pext(chosen)) << c.name << " microcodes pext";
		}
	}
}

// The run takes the choice for this processor, one that it runs.
TEST(PathChoice, ThisProcessor)
{
	EXPECT_EQ(fastest_byte_class_path(), choose_byte_class_path(this_processor()));
	EXPECT_TRUE(byte_class_path_supported(fastest_byte_class_path()));
}
