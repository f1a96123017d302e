// The paths: each an instruction set (its home, src/instruction_sets/)
// and the window code its loop takes as one step, if any.  The one table
// of them, fastest first, is the only place that says which there are:
// the choice, the dispatch, the names and the tests' instances all come
// from it.  A path is one home and one row; a row left out, or one whose
// path is not an enumerator of byte_class_path, fails the build.
#ifndef NUMBER_STACK_PATHS_H
#define NUMBER_STACK_PATHS_H

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "path_choice.h"
#include "../instruction_sets/avx512.h"
#include "../instruction_sets/neon.h"

template <byte_class_path id_, typename set_, typename window_ = no_window>
struct path_row {
	static constexpr byte_class_path id = id_;
	using set = set_;
	using window = window_;
};

template <typename... rows>
struct path_table {
	using tuple = std::tuple<rows...>;
	static constexpr byte_class_path ids[] = {rows::id...};
};

// Every path, the fastest first where a processor runs several: the order
// that the choice takes.
using PATH_TABLE = path_table<path_row<byte_class_path::avx512_vbmi2, avx512_set, avx512_window>,
                              path_row<byte_class_path::avx2, avx2_set, avx2_window>,
                              path_row<byte_class_path::sse2, sse2_set>,
                              path_row<byte_class_path::neon, neon_set>,
                              path_row<byte_class_path::portable, portable_set>>;

constexpr std::size_t row_index(byte_class_path path)
{
	for (std::size_t i = 0; i < std::size(PATH_TABLE::ids); ++i)
		if (PATH_TABLE::ids[i] == path)
			return i;
	return std::size(PATH_TABLE::ids);
}

constexpr bool every_path_once()
{
	for (unsigned value = 0; value < BYTE_CLASS_PATH_COUNT; ++value) {
		unsigned rows = 0;
		for (byte_class_path id : PATH_TABLE::ids)
			rows += id == static_cast<byte_class_path>(value);
		if (rows != 1)
			return false;
	}
	return std::size(PATH_TABLE::ids) == BYTE_CLASS_PATH_COUNT;
}
static_assert(every_path_once(), "every path must have one row in PATH_TABLE");

// The row of a path.
template <byte_class_path path>
using row_of = std::tuple_element_t<row_index(path), PATH_TABLE::tuple>;
template <byte_class_path path>
using set_of = typename row_of<path>::set;
template <byte_class_path path>
using window_of = typename row_of<path>::window;

// Whether the run's loop on `path` takes a window as one step
// (whole_window_step.h), besides a step a number: where the target builds
// the path and its window code.
template <byte_class_path path>
inline constexpr bool TAKES_WHOLE_WINDOWS = set_of<path>::built && window_of<path>::built;

// Job::on<P>(args...) for the P that `path` is.
template <typename Job, typename... Args>
[[gnu::always_inline]] inline auto with_path(byte_class_path path, Args &&...args)
{
	return [&]<std::size_t... i>(std::index_sequence<i...>) {
		decltype(Job::template on<byte_class_path::portable>(args...)) result{};
		(void)((path == PATH_TABLE::ids[i] ? (result = Job::template on<PATH_TABLE::ids[i]>(args...), true) : false) ||
		       ...);
		return result;
	}(std::make_index_sequence<std::size(PATH_TABLE::ids)>());
}

struct path_runs_on_job {
	template <byte_class_path path>
	static bool on(const processor &cpu) { return set_of<path>::built && set_of<path>::runs_on(cpu); }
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

struct path_facts_job {
	template <byte_class_path path>
	static std::pair<const char *, bool> on() { return {set_of<path>::name, window_of<path>::takes_pext}; }
};

inline const char *byte_class_path_name(byte_class_path path)
{
	return with_path<path_facts_job>(path).first;
}

// Whether `path`'s loop executes pext.
inline bool byte_class_path_takes_pext(byte_class_path path)
{
	return with_path<path_facts_job>(path).second;
}

// TAKES_WHOLE_WINDOWS for a path known as a value.
constexpr bool takes_whole_windows(byte_class_path path)
{
	return [&]<std::size_t... i>(std::index_sequence<i...>) {
		return ((path == PATH_TABLE::ids[i] && TAKES_WHOLE_WINDOWS<PATH_TABLE::ids[i]>) || ...);
	}(std::make_index_sequence<std::size(PATH_TABLE::ids)>());
}

// The built paths, fastest first.
constexpr auto built_paths()
{
	return []<std::size_t... i>(std::index_sequence<i...>) {
		constexpr std::size_t count = (std::size_t{set_of<PATH_TABLE::ids[i]>::built} + ...);
		std::array<byte_class_path, count> paths{};
		std::size_t n = 0;
		((set_of<PATH_TABLE::ids[i]>::built ? void(paths[n++] = PATH_TABLE::ids[i]) : void()), ...);
		return paths;
	}(std::make_index_sequence<std::size(PATH_TABLE::ids)>());
}
inline constexpr auto BYTE_CLASS_PATHS = built_paths();

// Job::on<path>(args...), entered as its set enters it.  A path that the
// target does not build is never entered (on_path takes the portable one
// for it), and compiles to nothing, so that the loop is not compiled
// again for it.
template <typename Job>
struct entered_job {
	template <byte_class_path path, typename... Args>
	[[gnu::always_inline]] static auto on(Args &...args)
	{
		if constexpr (set_of<path>::built)
			return set_of<path>::template enter<path, Job>(args...);
		else
			return decltype(portable_set::template enter<byte_class_path::portable, Job>(args...)){};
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
[[gnu::always_inline]] inline byte_classes classify_window(const unsigned char *p)
{
	if constexpr (set_of<path>::built)
		return set_of<path>::classify(p);
	else
		return portable_set::classify(p);
}

#endif
