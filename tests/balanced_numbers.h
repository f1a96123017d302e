// Data for the runs on threads: every chunk of it pops numbers pushed
// before it, so that chunks leave holes, and none of it fails.
#ifndef NUMBER_STACK_BALANCED_NUMBERS_H
#define NUMBER_STACK_BALANCED_NUMBERS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "random_bits.h"

// Numbers that keep the stack between empty and full, on lines of a few,
// some of them long: `size` bytes or a little more, ending in white space.
// `depth_left`, if given, is set to the count of numbers they leave on it.
inline std::string balanced_numbers(std::size_t size, int *depth_left = nullptr)
{
	random_bits r{8};
	std::string data;
	int depth = 0;
	while (data.size() < size) {
		if (depth == 10 || (depth > 0 && next(r) % 2)) {
			data += '0';
			--depth;
		} else {
			std::int32_t value = static_cast<std::int32_t>(next(r)) >> (next(r) % 2 ? 0 : 20);
			data += std::to_string(value != 0 ? value : 7);
			++depth;
		}
		data += next(r) % 6 ? " " : "\r\n";
	}
	if (depth_left)
		*depth_left = depth;
	return data;
}

#endif
