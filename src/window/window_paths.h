// The paths that take whole windows: each one's window code, and the one
// place that says which they are.
#ifndef NUMBER_STACK_WINDOW_PATHS_H
#define NUMBER_STACK_WINDOW_PATHS_H

#include "avx2_window.h"
#include "avx512_vbmi2_window.h"
#include "neon_window.h"
#include "number_window.h"

// Whether the run's loop on `path` takes a window as one step
// (whole_window_step.h), besides a step a number: where the target builds
// the path and its window code.
template <byte_class_path path>
inline constexpr bool TAKES_WHOLE_WINDOWS = window_path<path>::built && path_entry<path>::built;

struct takes_whole_windows_job {
	template <byte_class_path path>
	static bool on()
	{
		return TAKES_WHOLE_WINDOWS<path>;
	}
};

// TAKES_WHOLE_WINDOWS for a path known at run time.
inline bool takes_whole_windows(byte_class_path path)
{
	return with_path<takes_whole_windows_job>(path);
}

#endif
