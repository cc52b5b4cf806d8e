#pragma once

#include <cstddef>
#include <functional>

#include "service/request/answer_reading.h"

// Reads the request layer's answers off the main thread: one at a time (so
// that at most one answer is being inflated and parsed at once) and in the
// order they came. Each reading is handed to done on the main run loop;
// what done leaves of it (a long answer nobody took) is freed off the main
// thread.
// The work counts as in flight (platform/foundation/work_in_flight.h) from
// the call until done has run.
void readAnswerOffMainThread(std::function<AnswerReading()> read,
                             std::function<void(AnswerReading&)> done);

// Answers waiting for the reading thread, not counting the one it reads.
size_t answersWaitingToBeRead();
