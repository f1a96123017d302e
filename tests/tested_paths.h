// Which of the build's paths the tests ran on, and which this processor
// lacks.  A test that runs something on each path is a test of
// `on_each_path`, one instance a path the build has (ON_EACH_PATH).
//
// A path the processor lacks is skipped, with its reason, so that ctest and
// gtest count it skipped rather than passed, and said so when the tests end
// ("paths run: ..."), so that a run on a lesser processor cannot pass for
// one on every path.  With NUMBER_STACK_EVERY_PATH set in the environment,
// as under an emulated processor that has them all, it fails the test
// instead.
#ifndef NUMBER_STACK_TESTED_PATHS_H
#define NUMBER_STACK_TESTED_PATHS_H

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <ostream>
#include <string>

#include "paths/paths.h"

// Whether to run on `path` here: built and supported.
bool runs_here(byte_class_path path);

class on_each_path : public testing::TestWithParam<byte_class_path> {
protected:
	void SetUp() override;
	byte_class_path path() const { return GetParam(); }
};

// A path as gtest shows it.
inline void PrintTo(byte_class_path path, std::ostream *os)
{
	*os << byte_class_path_name(path);
}

// A test instance's name: its path's.
std::string path_name(const testing::TestParamInfo<byte_class_path> &info);

// The tests of `suite`, an alias of on_each_path, once on each path.
#define ON_EACH_PATH(suite) \
	INSTANTIATE_TEST_SUITE_P(Path, suite, testing::ValuesIn(BYTE_CLASS_PATHS), path_name)

// The built paths whose loop takes a window of numbers as one step.
constexpr auto window_paths()
{
	constexpr std::size_t count = [] {
		std::size_t n = 0;
		for (byte_class_path path : BYTE_CLASS_PATHS)
			n += takes_whole_windows(path);
		return n;
	}();
	std::array<byte_class_path, count> paths{};
	std::size_t n = 0;
	for (byte_class_path path : BYTE_CLASS_PATHS)
		if (takes_whole_windows(path))
			paths[n++] = path;
	return paths;
}
inline constexpr auto WINDOW_PATHS = window_paths();

// The tests of `suite` once on each path that takes whole windows; none
// where the build has no such path.
#define ON_EACH_WINDOW_PATH(suite)                                                                   \
	GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(suite);                                            \
	INSTANTIATE_TEST_SUITE_P(Path, suite, testing::ValuesIn(WINDOW_PATHS.begin(), WINDOW_PATHS.end()), path_name)

#endif
