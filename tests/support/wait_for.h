#pragma once

#include <functional>

namespace testsupport {

// Moves the main run loop's virtual clock along in small steps while
// waiting (real time) for answers from other threads, until pred holds or
// `seconds` of real time have passed; whether pred holds.
bool waitFor(const std::function<bool()>& pred, double seconds = 10);

}  // namespace testsupport
