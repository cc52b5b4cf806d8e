#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

namespace testenv {

// The data folder of this test process (fresh per process, removed at exit).
std::filesystem::path dataDir();
// A new empty folder under the data folder.
std::filesystem::path freshDir(const std::string& name);
// The virtual clock the main run loop uses in the current test.
platform::VirtualClock& clock();
// The folder of the known-answer vectors, when it is there.
// Where the outside test data is expected (beside the checkout, or where
// AGENT_SHARED_TESTDATA says), whether or not it is there.
std::filesystem::path sharedTestDataPlace();
std::optional<std::filesystem::path> sharedTestData();
// The build's binary folder (to find tools such as agentsim).
std::filesystem::path binaryDir();

}  // namespace testenv
