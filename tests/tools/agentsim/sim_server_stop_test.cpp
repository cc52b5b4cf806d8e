// A stop ends the server within a second, however long a request in flight
// was told to wait: the wait ends, so does the request, and listen returns.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "faults.h"
#include "sim_database.h"
#include "sim_server.h"
#include "support/test_env.h"

// The server's demo world draws its attachments with Cairo and Pango, whose
// libraries keep their tables for the life of the process: the program's
// leak rules (one file of the program includes them).
#include "platform/foundation/library_leak_rules.h"

namespace agentsim {
namespace {

TEST(SimServerStop, AStopEndsTheServerWithinASecondWhateverIsInFlight) {
  // Left to the process when a stop fails: a thread still holds them.
  auto* db = SimDatabase::open(testenv::freshDir("sim-stop") / "agentsim.sqlite").release();
  ASSERT_TRUE(db);
  auto* faults = new FaultBoard();
  Fault stall;
  stall.kind = FaultKind::kStall;
  stall.seconds = 8;
  faults->set("getAttachment", stall);
  auto* server = new SimServer(*db, *faults, /*controls=*/true);
  const int port = server->bind(0);
  ASSERT_GT(port, 0);

  auto listened = std::make_shared<std::promise<void>>();
  auto listening = listened->get_future();
  std::thread([server, listened] {
    server->listen();
    listened->set_value();
  }).detach();
  auto answered = std::make_shared<std::promise<bool>>();
  auto answer = answered->get_future();
  std::thread([port, answered] {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20);
    answered->set_value(
        static_cast<bool>(client.Get("/vek/servlet/getAttachment?attachmentId=1001")));
  }).detach();

  // Held in its wait: the request is logged before the stall.
  const auto asked = std::chrono::steady_clock::now();
  while (server->requestLog().entriesText().find("getAttachment") == std::string::npos &&
         std::chrono::steady_clock::now() - asked < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(server->requestLog().entriesText().find("getAttachment"), std::string::npos);

  server->stop();
  const bool ended = listening.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
  EXPECT_TRUE(ended) << "still listening a second after the stop";
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(1)), std::future_status::ready)
      << "the request in flight still waits";
  if (!ended) return;
  delete server;
  delete faults;
  delete db;
}

}  // namespace
}  // namespace agentsim
