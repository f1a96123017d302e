// The choice of path, once a run.
#include "byte_class_paths.h"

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
