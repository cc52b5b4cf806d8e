// A request on the guarded server knows the connection's two ends as they
// are: the peer's address and port (a source's sign-in tries are counted by
// it) and the server's own, on every request the connection carries.
#include "guarded_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "loopback_connection.h"

namespace agentsim {
namespace {

// The body of one answer read from the connection ("" when it closed first).
std::string answerBody(int fd) {
  std::string text;
  char buffer[1024];
  for (;;) {
    const size_t headEnd = text.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      const size_t field = text.find("Content-Length: ");
      const size_t length =
          field < headEnd ? std::strtoul(text.c_str() + field + 16, nullptr, 10) : 0;
      if (text.size() >= headEnd + 4 + length) return text.substr(headEnd + 4, length);
    }
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return "";
    text.append(buffer, static_cast<size_t>(n));
  }
}

TEST(GuardedServerEnds, ARequestKnowsThePeerAndTheServerAsTheyAre) {
  GuardedServer server;
  server.Get("/ends", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.remote_addr + ":" + std::to_string(req.remote_port) + " " + req.local_addr +
                        ":" + std::to_string(req.local_port),
                    "text/plain");
  });
  const int port = server.bindLoopback(0);
  ASSERT_GT(port, 0);
  std::thread listening([&server] { server.listen_after_bind(); });
  const std::string get = "GET /ends HTTP/1.1\r\nHost: x\r\n\r\n";
  for (const char* source : {"127.0.0.1", "127.0.0.2"}) {
    SCOPED_TRACE(source);
    int ownPort = -1;
    const int fd = simtest::connectFromLoopback(source, port, 20, &ownPort);
    ASSERT_GE(fd, 0);
    const std::string expected =
        std::string(source) + ":" + std::to_string(ownPort) + " 127.0.0.1:" + std::to_string(port);
    // Twice on the one connection: the second request knows them too.
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
      EXPECT_EQ(answerBody(fd), expected) << "request " << i + 1;
    }
    close(fd);
  }
  server.stop();
  listening.join();
}

// A port another server holds is refused, as no port at all.
TEST(GuardedServerEnds, APortAlreadyTakenIsRefused) {
  GuardedServer first;
  const int port = first.bindLoopback(0);
  ASSERT_GT(port, 0);
  GuardedServer second;
  EXPECT_EQ(second.bindLoopback(port), -1);
}

}  // namespace
}  // namespace agentsim
