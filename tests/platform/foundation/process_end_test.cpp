// The process's end: a store write begun off the main thread is waited for
// and none begins after the end; work that writes nothing lasting is let
// go, not waited for; a later run of the application in the same process
// (a test's) writes its stores again. Every thread is held at a gate, so
// what runs when is never raced.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/background.h"
#include "support/wait_for.h"

namespace platform {
namespace {

// Opened once, at the latest when it goes.
class Gate {
 public:
  ~Gate() { open(); }
  void open() {
    if (!std::exchange(open_, true)) promise_.set_value();
  }
  std::shared_future<void> opened() const { return opened_; }

 private:
  std::promise<void> promise_;
  std::shared_future<void> opened_ = promise_.get_future().share();
  bool open_ = false;
};

TEST(ProcessEnd, AStoreWriteIsWaitedForOtherWorkIsLetGoAndNoWriteBeginsAfter) {
  Gate writeGate, workGate;
  std::atomic<bool> writeBegun{false}, written{false};
  std::atomic<int> writesBegunAfterTheEnd{0};
  // A store write, begun before the end and held in progress.
  runInBackground([&, opened = writeGate.opened()] {
    StoreWrite write;
    writeBegun = write.begun();
    opened.wait();
    written = true;
  });
  // Work that writes nothing lasting, held; once let on after the end, it
  // tries a write of its own.
  runInBackground([&, opened = workGate.opened()] {
    opened.wait();
    StoreWrite late;
    if (late.begun()) ++writesBegunAfterTheEnd;
  });
  ASSERT_TRUE(testsupport::waitFor([&] { return writeBegun.load(); }, 30));
  EXPECT_EQ(storeWritesInProgress(), 1);
  // The write goes on until the end waits for it: an end that does not wait
  // returns first, and the write is let on only after that.
  std::atomic<bool> endReturned{false};
  std::thread opener([&] {
    while (!processEndWaitsForStoreWrites() && !endReturned) std::this_thread::yield();
    writeGate.open();
  });
  const bool joined = endProcessWork(60, 0);
  const bool writtenAtTheEnd = written;
  endReturned = true;
  opener.join();
  EXPECT_TRUE(writtenAtTheEnd) << "the end did not wait for the store write";
  EXPECT_EQ(storeWritesInProgress(), 0);
  EXPECT_FALSE(joined) << "the held work was waited for";
  EXPECT_TRUE(processEnding());

  workGate.open();
  ASSERT_TRUE(waitForBackgroundThreads(30));
  EXPECT_EQ(writesBegunAfterTheEnd, 0);
  EXPECT_EQ(storeWritesInProgress(), 0) << "a write refused at the end still counts as one";

  // A later run writes again.
  beginProcessWork();
  EXPECT_FALSE(processEnding());
  StoreWrite next;
  EXPECT_TRUE(next.begun());
}

// What its owners registered to stop at the end runs at the end, latest
// first, once each: a second end runs none of it again.
TEST(ProcessEnd, WhatIsRegisteredToStopRunsAtTheEndLatestFirstOnce) {
  std::vector<std::string> stopped;
  atProcessEnd([&] { stopped.push_back("sender"); });
  atProcessEnd([&] { stopped.push_back("watcher"); });
  EXPECT_TRUE(stopped.empty()) << "a stop ran before the end";
  EXPECT_TRUE(endProcessWork(30));
  EXPECT_EQ(stopped, (std::vector<std::string>{"watcher", "sender"}));
  EXPECT_TRUE(endProcessWork(30));
  EXPECT_EQ(stopped.size(), 2u) << "a stop ran at a second end";
  beginProcessWork();
}

}  // namespace
}  // namespace platform
