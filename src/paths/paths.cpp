// The choice of path.
#include "paths.h"

byte_class_path choose_byte_class_path(const processor &cpu)
{
	for (byte_class_path path : PATH_TABLE::ids)
		if (byte_class_path_runs_on(path, cpu) && !(byte_class_path_takes_pext(path) && pext_is_slow(cpu)))
			return path;
	return byte_class_path::portable;
}

byte_class_path fastest_byte_class_path()
{
	static const byte_class_path fastest = choose_byte_class_path(this_processor());
	return fastest;
}
