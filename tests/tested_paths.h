// Which of the build's paths the tests ran on, and which this processor
// lacks.  A test that runs something on every path asks runs_here first.
//
// A path the processor lacks is skipped, and said so when the tests end
// ("paths run: ..."), so that a run on a lesser processor cannot pass for
// one on every path.  With NUMBER_STACK_EVERY_PATH set in the environment,
// as under an emulated processor that has them all, it fails the test
// instead.
#ifndef NUMBER_STACK_TESTED_PATHS_H
#define NUMBER_STACK_TESTED_PATHS_H

#include "bytes/byte_class_paths.h"

// Whether to run on `path` here: built and supported.
bool runs_here(byte_class_path path);

#endif
