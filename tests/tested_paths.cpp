#include "tested_paths.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool ran[BYTE_CLASS_PATH_COUNT];
bool lacked[BYTE_CLASS_PATH_COUNT];

std::string names(const bool (&paths)[BYTE_CLASS_PATH_COUNT])
{
	std::string list;
	for (byte_class_path path : BYTE_CLASS_PATHS)
		if (paths[static_cast<unsigned>(path)])
			list += std::string(list.empty() ? "" : " ") + byte_class_path_name(path);
	return list.empty() ? "none" : list;
}

// Says, once every test has run, which paths they ran on.
class paths_said : public testing::Environment {
	void TearDown() override
	{
		std::printf("paths run: %s; built but lacked here: %s\n", names(ran).c_str(), names(lacked).c_str());
	}
};

testing::Environment *const SAID = testing::AddGlobalTestEnvironment(new paths_said);

} // namespace

bool runs_here(byte_class_path path)
{
	if (byte_class_path_supported(path)) {
		ran[static_cast<unsigned>(path)] = true;
		return true;
	}
	lacked[static_cast<unsigned>(path)] = true;
	if (std::getenv("NUMBER_STACK_EVERY_PATH"))
		ADD_FAILURE() << "the " << byte_class_path_name(path)
		              << " path is built but this processor lacks it, and every path must run";
	return false;
}

void on_each_path::SetUp()
{
	if (!runs_here(path()))
		GTEST_SKIP() << "this processor lacks the " << byte_class_path_name(path()) << " path";
}

std::string path_name(const testing::TestParamInfo<byte_class_path> &info)
{
	return byte_class_path_name(info.param);
}
