// The choice of path on the processors that users run: the fastest that
// each has, and never one whose loop takes pext where pext is microcoded,
// nor one slow where a core issues in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bytes/byte_class_paths.h"
#include "temp_path.h"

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
	cpu.avx512f = cpu.avx512bw = cpu.avx512vl = true;
	cpu.avx512vbmi2 = vbmi2;
	return cpu;
}

// An Arm machine's: whether a core of it issues in order.
constexpr processor arm(bool in_order)
{
	processor cpu;
	cpu.in_order = in_order;
	return cpu;
}

constexpr auto intel = processor_vendor::intel, amd = processor_vendor::amd, hygon = processor_vendor::hygon;

struct choice_case {
	const char *name;
	processor cpu;
	// The path chosen where windows are 64 bytes (x86_64), and where they
	// are 32 (i686, and the narrow build), which build no VBMI2 path.
	byte_class_path wide, narrow;
	// On aarch64, where 64-byte windows take the NEON window.
	byte_class_path on_arm = p::neon;
};

const choice_case CHOICE_CASES[] = {
    {"Core 2 (SSE2 only)", with_sse2(intel, 6, 0x0f), p::sse2, p::sse2},
    {"Haswell", with_avx2(intel, 6, 0x3c), p::avx2, p::avx2},
    {"Skylake", with_avx2(intel, 6, 0x5e), p::avx2, p::avx2},
    {"Skylake-SP", with_avx512(intel, 6, 0x55, false), p::avx512, p::avx512},
    {"Cascade Lake", with_avx512(intel, 6, 0x55, false), p::avx512, p::avx512},
    {"Ice Lake server", with_avx512(intel, 6, 0x6a, true), p::avx512_vbmi2, p::avx512},
    {"Ice Lake client", with_avx512(intel, 6, 0x7e, true), p::avx512_vbmi2, p::avx512},
    {"Sapphire Rapids", with_avx512(intel, 6, 0x8f, true), p::avx512_vbmi2, p::avx512},
    {"Alder Lake", with_avx2(intel, 6, 0x97), p::avx2, p::avx2},
    {"Raptor Lake", with_avx2(intel, 6, 0xb7), p::avx2, p::avx2},
    {"Excavator", with_avx2(amd, 0x15, 0x60), p::avx2_no_pext, p::avx2_no_pext},
    {"Zen (EPYC Naples)", with_avx2(amd, 0x17, 0x01), p::avx2_no_pext, p::avx2_no_pext},
    {"Zen+ (Ryzen 2000)", with_avx2(amd, 0x17, 0x08), p::avx2_no_pext, p::avx2_no_pext},
    {"Zen 2 (EPYC Rome)", with_avx2(amd, 0x17, 0x31), p::avx2_no_pext, p::avx2_no_pext},
    {"Zen 2 (Ryzen 3000)", with_avx2(amd, 0x17, 0x71), p::avx2_no_pext, p::avx2_no_pext},
    {"Hygon Dhyana", with_avx2(hygon, 0x18, 0x00), p::avx2_no_pext, p::avx2_no_pext},
    {"Zen 3 (EPYC Milan)", with_avx2(amd, 0x19, 0x01), p::avx2, p::avx2},
    {"Zen 3 (Ryzen 5000)", with_avx2(amd, 0x19, 0x21), p::avx2, p::avx2},
    {"Zen 4 (EPYC Genoa)", with_avx512(amd, 0x19, 0x11, true), p::avx512_vbmi2, p::avx512},
    {"Zen 4 (Ryzen 7000)", with_avx512(amd, 0x19, 0x61, true), p::avx512_vbmi2, p::avx512},
    {"Zen 5 (EPYC Turin)", with_avx512(amd, 0x1a, 0x02, true), p::avx512_vbmi2, p::avx512},
    {"Zen 5 (Ryzen 9000)", with_avx512(amd, 0x1a, 0x44, true), p::avx512_vbmi2, p::avx512},
    // A processor that names no known maker: its pext is taken as fast.
    {"another maker's, with AVX2", with_avx2(processor_vendor::other, 7, 0x1b), p::avx2, p::avx2},
    {"no facts at all", processor{}, p::portable, p::portable},
    // Arm's: on every core out of order (Cortex-A72, A76, Neoverse, Apple),
    // and a machine with a core that issues in order (Cortex-A53, A55).
    {"Raspberry Pi 4, Graviton", arm(false), p::portable, p::portable, p::neon},
    {"Raspberry Pi 3, RK3588", arm(true), p::portable, p::portable, p::neon_no_window},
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
		// A target with no x86 paths takes its own whatever the x86 facts:
		// on 32-byte windows no NEON loop takes windows.
		if (!built(p::sse2))
			expected = !built(p::neon) ? p::portable : WINDOW_SIZE == 64 ? c.on_arm : p::neon;
		byte_class_path chosen = choose_byte_class_path(c.cpu);
		EXPECT_EQ(byte_class_path_name(chosen), std::string(byte_class_path_name(expected))) << c.name;
		if (pext_is_slow(c.cpu)) {
			EXPECT_FALSE(byte_class_path_takes_pext(chosen)) << c.name << " microcodes pext";
		}
		if (c.cpu.in_order) {
			EXPECT_FALSE(byte_class_path_slow_in_order(chosen)) << c.name << " has a core in order";
		}
	}
}

namespace {

// Whether a file of these bytes names a core that issues in order.
bool names_in_order_core(const std::string &text)
{
	const std::filesystem::path path = unique_temp_path("cpuinfo");
	std::ofstream(path, std::ios::binary) << text;
	std::FILE *f = std::fopen(path.string().c_str(), "r");
	EXPECT_NE(f, nullptr);
	bool in_order = f != nullptr && cpuinfo_names_in_order_core(f);
	if (f != nullptr)
		std::fclose(f);
	std::filesystem::remove(path);
	return in_order;
}

} // namespace

// Linux's /proc/cpuinfo on Arm, a core a block: whether it names a core
// that issues in order.
TEST(PathChoice, CoresInOrderFromCpuinfo)
{
	auto core = [](const char *implementer, const char *part) {
		return std::string("processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd evtstrm crc32 cpuid\n") +
		       "CPU implementer\t: " + implementer + "\nCPU architecture: 8\nCPU variant\t: 0x0\nCPU part\t: " +
		       part + "\nCPU revision\t: 4\n\n";
	};
	const struct {
		const char *name;
		std::string text;
		bool in_order;
	} cases[] = {
	    {"Raspberry Pi 4 (Cortex-A72)", core("0x41", "0xd08") + core("0x41", "0xd08"), false},
	    {"Graviton 2 (Neoverse N1)", core("0x41", "0xd0c"), false},
	    {"Raspberry Pi 3 (Cortex-A53)", core("0x41", "0xd03") + core("0x41", "0xd03"), true},
	    {"RK3588 (A55 and A76)", core("0x41", "0xd05") + core("0x41", "0xd0b"), true},
	    {"its small cores last", core("0x41", "0xd0b") + core("0x41", "0xd05"), true},
	    {"Cortex-A510 beside X2", core("0x41", "0xd48") + core("0x41", "0xd46"), true},
	    {"Snapdragon 845 (Kryo 385 Silver)", core("0x51", "0x803") + core("0x51", "0x802"), true},
	    {"Apple M1 (another maker's 0xd03)", core("0x61", "0xd03"), false},
	    {"a part without its maker", "CPU part\t: 0xd03\n", false},
	    {"ThunderX", core("0x43", "0x0a1"), true},
	    {"a part without its maker", "CPU part\t: 0xd03\n", false},
	    {"a key that only begins as one", core("0x41", "0xd08") + "CPU partition\t: 0xd03\n", false},
	    // The features' line is longer than a read of a line (255 bytes):
	    // what a later read of it starts with is no line, and the lines
	    // after it are.
	    {"a part inside a long line", core("0x41", "0xd08") + std::string(255, 'x') + "CPU part\t: 0xd03\n", false},
	    {"a part further inside", core("0x41", "0xd08") + std::string(510, 'x') + "CPU part\t: 0xd03\n", false},
	    {"a part after a long line",
	     "CPU implementer\t: 0x41\nFeatures\t: " + std::string(600, 'f') + "\nCPU part\t: 0xd03\n", true},
	    {"nothing", "", false},
	};
	for (const auto &c : cases)
		EXPECT_EQ(names_in_order_core(c.text), c.in_order) << c.name;
}

// The run takes the choice for this processor, one that it runs.
TEST(PathChoice, ThisProcessor)
{
	EXPECT_EQ(fastest_byte_class_path(), choose_byte_class_path(this_processor()));
	EXPECT_TRUE(byte_class_path_supported(fastest_byte_class_path()));
}
