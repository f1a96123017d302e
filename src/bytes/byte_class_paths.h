// The paths: the ways to classify a window's bytes and count its line ends,
// one entry each, and the one place where a path chosen at run time becomes
// a path known at compile time.
//
// A path is one unit: its name, its run-time check, the instructions it is
// compiled for, its classifier and its count of a byte, all in its entry
// below.  Everything that runs on a path (the run's loop, the line count,
// the tests, the fuzzers, the benchmark) goes through on_path, so that a
// path left out fails to compile rather than quietly running another: an
// enumerator without an entry is an incomplete type, and one missing from
// a switch here is an error of the build (-Werror=switch).
#ifndef NUMBER_STACK_BYTE_CLASS_PATHS_H
#define NUMBER_STACK_BYTE_CLASS_PATHS_H

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "byte_classes.h"
#include "byte_counts.h"
#include "path_choice.h"

// Each path's entry.  A built one has:
//   name                  as the benchmark and the tests say it;
//   built                 true;
//   runs_on(cpu)          whether a processor with these facts runs it;
//   takes_pext            whether its loop executes pext, which a
//                         processor that microcodes it is not given;
//   slow_in_order         whether its loop runs slower than the step a
//                         number on a core that issues in order, which a
//                         machine with such a core is not given;
//   classify(p)           the classes of the window at p;
//   count(begin, end, b)  how many bytes of the range equal b;
//   enter<Job>(args...)   Job::on<path>(args...), compiled for the path's
//                         instructions and with everything it calls that
//                         can be inlined, so that its classifier is.
// A path the target does not build has its name alone and runs on no
// processor.
template <byte_class_path path>
struct path_entry;

struct unbuilt_path {
	static constexpr bool built = false;
	static constexpr bool takes_pext = false;
	static constexpr bool slow_in_order = false;
	static bool runs_on(const processor &) { return false; }
};

// On aarch64 the portable classifier is a function of its own: its eight
// steps then keep their 64-bit constants in registers for the whole
// window, where inlined into the loop they were built anew in every step,
// four instructions each (4 instructions a number).  On x86 a constant is
// one instruction, and the call costs more than it saves (2 a number).
#ifdef __aarch64__
#define NUMBER_STACK_PORTABLE_CLASSIFY [[gnu::noinline]]
#else
#define NUMBER_STACK_PORTABLE_CLASSIFY
#endif

template <>
struct path_entry<byte_class_path::portable> {
	static constexpr const char *name = "portable";
	static constexpr bool built = true;
	static constexpr bool takes_pext = false;
	static constexpr bool slow_in_order = false;
	static bool runs_on(const processor &) { return true; }
	NUMBER_STACK_PORTABLE_CLASSIFY static byte_classes classify(const unsigned char *p)
	{
		return classify_window_with<portable_vectors>(p);
	}
	static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_portable(begin, end, byte);
	}
	template <typename Job, typename... Args>
	[[gnu::always_inline]] static auto enter(Args &...args)
	{
		return Job::template on<byte_class_path::portable>(args...);
	}
};

#ifdef NUMBER_STACK_HAVE_SSE2
template <>
struct path_entry<byte_class_path::sse2> {
	static constexpr const char *name = "sse2";
	static constexpr bool built = true;
	static constexpr bool takes_pext = false;
	static constexpr bool slow_in_order = false;
	static bool runs_on(const processor &cpu) { return cpu.sse2; }
	NUMBER_STACK_SSE2 static byte_classes classify(const unsigned char *p) { return classify_window_with<sse2_vectors>(p); }
	NUMBER_STACK_SSE2 static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_sse2(begin, end, byte);
	}
	template <typename Job, typename... Args>
	[[gnu::flatten]] NUMBER_STACK_SSE2 static auto enter(Args &...args)
	{
		return Job::template on<byte_class_path::sse2>(args...);
	}
};
#else
template <>
struct path_entry<byte_class_path::sse2> : unbuilt_path {
	static constexpr const char *name = "sse2";
};
#endif

#ifdef NUMBER_STACK_HAVE_AVX2_AVX512
// AVX2 and AVX-512 paths also take BMI1 and BMI2 (shrx, blsr, andn,
// tzcnt, and pext for the zeros' order in their whole windows) and popcnt
// in their loops: their checks ask for them.
template <>
struct path_entry<byte_class_path::avx2> {
	static constexpr const char *name = "avx2";
	static constexpr bool built = true;
	static constexpr bool takes_pext = true;
	static constexpr bool slow_in_order = false;
	static bool runs_on(const processor &cpu) { return cpu.avx2 && cpu.bmi1 && cpu.bmi2 && cpu.popcnt; }
	NUMBER_STACK_AVX2 static byte_classes classify(const unsigned char *p) { return classify_window_with<avx2_vectors>(p); }
	NUMBER_STACK_AVX2 static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_avx2(begin, end, byte);
	}
	template <typename Job, typename... Args>
	[[gnu::flatten]] NUMBER_STACK_AVX2 static auto enter(Args &...args)
	{
		return Job::template on<byte_class_path::avx2>(args...);
	}
};

template <>
struct path_entry<byte_class_path::avx512> {
	static constexpr const char *name = "avx512";
	static constexpr bool built = true;
	static constexpr bool takes_pext = true;
	static constexpr bool slow_in_order = false;
	// On 32-byte windows the compares are on 256 bits, which needs VL.
	static bool runs_on(const processor &cpu)
	{
		return cpu.avx512f && cpu.avx512bw && cpu.bmi1 && cpu.bmi2 && cpu.popcnt &&
		       (WINDOW_SIZE == 64 || cpu.avx512vl);
	}
	NUMBER_STACK_AVX512 static byte_classes classify(const unsigned char *p) { return classify_window_with<avx512_vectors>(p); }
	NUMBER_STACK_AVX512 static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_avx2(begin, end, byte);
	}
	template <typename Job, typename... Args>
	[[gnu::flatten]] NUMBER_STACK_AVX512 static auto enter(Args &...args)
	{
		return Job::template on<byte_class_path::avx512>(args...);
	}
};
#endif

#ifdef NUMBER_STACK_HAVE_AVX512_VBMI2
// AVX-512's classes and counts, and the run's loop taking a window as one
// step, whose numbers' offsets VBMI2 compresses and whose lines it packs:
// on 64-byte windows only.
template <>
struct path_entry<byte_class_path::avx512_vbmi2> : path_entry<byte_class_path::avx512> {
	static constexpr const char *name = "avx512vbmi2";
	static constexpr bool takes_pext = true;
	static constexpr bool slow_in_order = false;
	static bool runs_on(const processor &cpu) { return path_entry<byte_class_path::avx512>::runs_on(cpu) && cpu.avx512vbmi2; }
	template <typename Job, typename... Args>
	[[gnu::flatten]] NUMBER_STACK_AVX512_VBMI2 static auto enter(Args &...args)
	{
		return Job::template on<byte_class_path::avx512_vbmi2>(args...);
	}
};
#else
template <>
struct path_entry<byte_class_path::avx512_vbmi2> : unbuilt_path {
	static constexpr const char *name = "avx512vbmi2";
};
#endif

#ifdef NUMBER_STACK_HAVE_AVX2_WINDOW
// AVX2's classes, counts and loop, its whole windows' zeros ordered from
// their places rather than by pext: for the processors that microcode it
// (pext_is_slow), and run by the tests on every processor with AVX2.
template <>
struct path_entry<byte_class_path::avx2_no_pext> : path_entry<byte_class_path::avx2> {
	static constexpr const char *name = "avx2nopext";
	static constexpr bool takes_pext = false;
	static constexpr bool slow_in_order = false;
	template <typename Job, typename... Args>
	[[gnu::flatten]] NUMBER_STACK_AVX2 static auto enter(Args &...args)
	{
		return Job::template on<byte_class_path::avx2_no_pext>(args...);
	}
};
#else
template <>
struct path_entry<byte_class_path::avx2_no_pext> : unbuilt_path {
	static constexpr const char *name = "avx2nopext";
};
#endif

#ifndef NUMBER_STACK_HAVE_AVX2_AVX512
template <>
struct path_entry<byte_class_path::avx2> : unbuilt_path {
	static constexpr const char *name = "avx2";
};

template <>
struct path_entry<byte_class_path::avx512> : unbuilt_path {
	static constexpr const char *name = "avx512";
};
#endif

#ifdef NUMBER_STACK_HAVE_NEON
// NEON is the baseline of aarch64: nothing to check, nothing to compile
// apart.
template <>
struct path_entry<byte_class_path::neon> {
	static constexpr const char *name = "neon";
	static constexpr bool built = true;
	static constexpr bool takes_pext = false;
	// Its window step (doc/speed.md), where the target builds it.
#ifdef NUMBER_STACK_HAVE_NEON_WINDOW
	static constexpr bool slow_in_order = true;
#else
	static constexpr bool slow_in_order = false;
#endif
	static bool runs_on(const processor &) { return true; }
	static byte_classes classify(const unsigned char *p) { return classify_window_with<neon_vectors>(p); }
	static std::size_t count(const unsigned char *begin, const unsigned char *end, unsigned char byte)
	{
		return count_byte_neon(begin, end, byte);
	}
	template <typename Job, typename... Args>
	[[gnu::always_inline]] static auto enter(Args &...args)
	{
		return Job::template on<byte_class_path::neon>(args...);
	}
};

// NEON's classifier, a number a step: for the cores that issue in order.
template <>
struct path_entry<byte_class_path::neon_no_window> : path_entry<byte_class_path::neon> {
	static constexpr const char *name = "neonnowindow";
	static constexpr bool slow_in_order = false;
	template <typename Job, typename... Args>
	[[gnu::always_inline]] static auto enter(Args &...args)
	{
		return Job::template on<byte_class_path::neon_no_window>(args...);
	}
};
#else
template <>
struct path_entry<byte_class_path::neon> : unbuilt_path {
	static constexpr const char *name = "neon";
};

template <>
struct path_entry<byte_class_path::neon_no_window> : unbuilt_path {
	static constexpr const char *name = "neonnowindow";
};
#endif

// Job::on<P>(args...) for the P that `path` is: the one switch over the
// paths.
template <typename Job, typename... Args>
[[gnu::always_inline]] inline auto with_path(byte_class_path path, Args &&...args)
{
	switch (path) {
	case byte_class_path::portable:
		return Job::template on<byte_class_path::portable>(args...);
	case byte_class_path::sse2:
		return Job::template on<byte_class_path::sse2>(args...);
	case byte_class_path::avx2:
		return Job::template on<byte_class_path::avx2>(args...);
	case byte_class_path::avx512:
		return Job::template on<byte_class_path::avx512>(args...);
	case byte_class_path::avx512_vbmi2:
		return Job::template on<byte_class_path::avx512_vbmi2>(args...);
	case byte_class_path::neon:
		return Job::template on<byte_class_path::neon>(args...);
	case byte_class_path::avx2_no_pext:
		return Job::template on<byte_class_path::avx2_no_pext>(args...);
	case byte_class_path::neon_no_window:
		return Job::template on<byte_class_path::neon_no_window>(args...);
	}
	return Job::template on<byte_class_path::portable>(args...);
}

// Whether a value is a path: every enumerator must be one here, and
// BYTE_CLASS_PATH_COUNT must follow the last of them.
constexpr bool is_byte_class_path(unsigned value)
{
	switch (static_cast<byte_class_path>(value)) {
	case byte_class_path::portable:
	case byte_class_path::sse2:
	case byte_class_path::avx2:
	case byte_class_path::avx512:
	case byte_class_path::avx512_vbmi2:
	case byte_class_path::neon:
	case byte_class_path::avx2_no_pext:
	case byte_class_path::neon_no_window:
		return true;
	}
	return false;
}
static_assert(!is_byte_class_path(BYTE_CLASS_PATH_COUNT), "BYTE_CLASS_PATH_COUNT must follow the last path");

struct path_runs_on_job {
	template <byte_class_path path>
	static bool on(const processor &cpu) { return path_entry<path>::runs_on(cpu); }
};

// Whether `path` is built into the program and a processor with the facts
// `cpu` runs it.
inline bool byte_class_path_runs_on(byte_class_path path, const processor &cpu)
{
	return with_path<path_runs_on_job>(path, cpu);
}

// Whether `path` is built into the program and this processor runs it.
inline bool byte_class_path_supported(byte_class_path path)
{
	return byte_class_path_runs_on(path, this_processor());
}

struct path_takes_pext_job {
	template <byte_class_path path>
	static bool on() { return path_entry<path>::takes_pext; }
};

// Whether `path`'s loop executes pext.
inline bool byte_class_path_takes_pext(byte_class_path path)
{
	return with_path<path_takes_pext_job>(path);
}

struct path_slow_in_order_job {
	template <byte_class_path path>
	static bool on() { return path_entry<path>::slow_in_order; }
};

// Whether `path`'s loop is slower than the step a number where a core
// issues in order.
inline bool byte_class_path_slow_in_order(byte_class_path path)
{
	return with_path<path_slow_in_order_job>(path);
}

// Every path, the fastest first where a processor runs several: the order
// that the choice of path (path_choice.h) takes.
inline constexpr byte_class_path FASTEST_FIRST[] = {
    byte_class_path::avx512_vbmi2, byte_class_path::avx512, byte_class_path::avx2, byte_class_path::avx2_no_pext,
    byte_class_path::sse2,         byte_class_path::neon,   byte_class_path::neon_no_window, byte_class_path::portable};

constexpr bool every_path_once(const byte_class_path (&order)[std::size(FASTEST_FIRST)])
{
	bool seen[BYTE_CLASS_PATH_COUNT] = {};
	for (byte_class_path path : order) {
		if (!is_byte_class_path(static_cast<unsigned>(path)) || seen[static_cast<unsigned>(path)])
			return false;
		seen[static_cast<unsigned>(path)] = true;
	}
	return std::size(order) == BYTE_CLASS_PATH_COUNT;
}
static_assert(every_path_once(FASTEST_FIRST), "every path must have one place in FASTEST_FIRST");

struct path_name_job {
	template <byte_class_path path>
	static const char *on() { return path_entry<path>::name; }
};

inline const char *byte_class_path_name(byte_class_path path)
{
	return with_path<path_name_job>(path);
}

// The built paths, in the order of the enumeration.
template <std::size_t... i>
constexpr auto built_paths(std::index_sequence<i...>)
{
	constexpr std::size_t count = (std::size_t{path_entry<static_cast<byte_class_path>(i)>::built} + ...);
	std::array<byte_class_path, count> paths{};
	std::size_t n = 0;
	((path_entry<static_cast<byte_class_path>(i)>::built ? void(paths[n++] = static_cast<byte_class_path>(i)) : void()),
	 ...);
	return paths;
}
inline constexpr auto BYTE_CLASS_PATHS = built_paths(std::make_index_sequence<BYTE_CLASS_PATH_COUNT>());

// Job::on<path>(args...), entered as its path's entry enters it; for a
// path that the target does not build, the portable one's entry.
template <typename Job>
struct entered_job {
	template <byte_class_path path, typename... Args>
	[[gnu::always_inline]] static auto on(Args &...args)
	{
		if constexpr (path_entry<path>::built)
			return path_entry<path>::template enter<Job>(args...);
		else
			return path_entry<byte_class_path::portable>::template enter<Job>(args...);
	}
};

// Job::on<path>(args...), compiled for `path`'s instructions, where the
// processor runs the path; else on the portable one.
template <typename Job, typename... Args>
inline auto on_path(byte_class_path path, Args &&...args)
{
	return with_path<entered_job<Job>>(byte_class_path_supported(path) ? path : byte_class_path::portable, args...);
}

// The classes of the window at p, by `path`, which must be supported.
template <byte_class_path path>
inline byte_classes classify_window(const unsigned char *p)
{
	return path_entry<path>::classify(p);
}

#endif
