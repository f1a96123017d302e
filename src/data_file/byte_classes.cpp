// The check of which classifiers this processor runs.
#include "byte_classes.h"

bool byte_class_path_supported(byte_class_path path)
{
	switch (path) {
	case byte_class_path::portable:
		return true;
	case byte_class_path::sse2:
#if defined(__SSE2__)
		return true;
#elif defined(NUMBER_STACK_HAVE_SSE2)
		return __builtin_cpu_supports("sse2");
#else
		return false;
#endif
	case byte_class_path::avx2:
#ifdef NUMBER_STACK_HAVE_AVX
		return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
		return false;
#endif
	case byte_class_path::avx512:
#ifdef NUMBER_STACK_HAVE_AVX
		return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
		       __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
		       (WINDOW_SIZE == 64 || __builtin_cpu_supports("avx512vl"));
#else
		return false;
#endif
	case byte_class_path::neon:
#ifdef NUMBER_STACK_HAVE_NEON
		return true;
#else
		return false;
#endif
	}
	return false;
}

byte_class_path fastest_byte_class_path()
{
	static const byte_class_path fastest = [] {
		byte_class_path best = byte_class_path::portable;
		for (byte_class_path path : BYTE_CLASS_PATHS)
			if (byte_class_path_supported(path))
				best = path;
		return best;
	}();
	return fastest;
}
