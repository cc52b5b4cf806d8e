// A stop ends the server within a second, however long a request in flight
// was told to wait, and whatever connection waits for its next request: the
// waits end, so does the request, and listen returns.
// The server's own end of each connection sends small answers at once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/tcp.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "faults.h"
#include "loopback_connection.h"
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
  // A kept-alive connection waiting for its next request ends with the server too.
  const int idle = simtest::connectFromLoopback("127.0.0.1", port, 5);
  const std::string ask = "GET /_sim/faults HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  char head[512];
  ASSERT_GT(send(idle, ask.data(), ask.size(), MSG_NOSIGNAL), 0);
  ASSERT_GT(recv(idle, head, sizeof head, 0), 0);

  server->stop();
  const bool ended = listening.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
  EXPECT_TRUE(ended) << "still listening a second after the stop";
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(1)), std::future_status::ready)
      << "the request in flight still waits";
  close(idle);
  if (!ended) return;
  delete server;
  delete faults;
  delete db;
}

// The server's end of the connection from 127.0.0.2:clientPort, found among
// this process's descriptors; -1 when there is none.
int serverEndOf(int clientPort) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
        peer.sin_family == AF_INET && peer.sin_addr.s_addr == inet_addr("127.0.0.2") &&
        ntohs(peer.sin_port) == clientPort)
      return fd;
  }
  return -1;
}

TEST(SimServerAnswers, AKeptAliveConnectionSendsSmallAnswersWithoutWaitingForAnAcknowledgement) {
  // Held back for the client's delayed acknowledgement, every small answer
  // after the first on a kept-alive connection would wait about 40 ms.
  auto db = SimDatabase::open(testenv::freshDir("sim-nodelay") / "agentsim.sqlite");
  ASSERT_TRUE(db);
  FaultBoard faults;
  SimServer server(*db, faults);
  const int port = server.bind(0);
  ASSERT_GT(port, 0);
  std::thread listening([&server] { server.listen(); });

  int ownPort = 0;
  const int fd = simtest::connectFromLoopback("127.0.0.2", port, 5, &ownPort);
  const std::string ask = "GET /_sim/none HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  char head[512];
  // The answer come, the server's thread holds the connection for the next request.
  const bool answered = fd >= 0 && send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) > 0 &&
                        recv(fd, head, sizeof head, 0) > 0;
  const int serverEnd = answered ? serverEndOf(ownPort) : -1;
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  const bool asked =
      serverEnd >= 0 && getsockopt(serverEnd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size) == 0;
  if (fd >= 0) close(fd);
  server.stop();
  listening.join();

  ASSERT_TRUE(answered);
  ASSERT_TRUE(asked) << "the server's end of the connection was not found";
  EXPECT_NE(noDelay, 0) << "the server's end holds small answers back (TCP_NODELAY unset)";
}

}  // namespace
}  // namespace agentsim
