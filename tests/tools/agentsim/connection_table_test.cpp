// The server's table of open connections: full, it closes the slowest
// connection that waits on its client (the longest idle, then the one with
// the fewest bytes for its time), never one being answered.
#include "connection_table.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace agentsim {
namespace {

// Both ends of a local connection: the server's, as the table holds it, and
// the client's, which reads the server's end closing.
struct Pair {
  int server = -1;
  int client = -1;
};

class ConnectionTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& p : pairs_) {
      close(p.server);
      close(p.client);
    }
  }
  Pair& newPair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    pairs_.push_back({fds[0], fds[1]});
    return pairs_.back();
  }
  // Whether the server's end was closed (the client reads its end).
  static bool closedByServer(const Pair& p) {
    char c = 0;
    return recv(p.client, &c, 1, MSG_DONTWAIT) == 0;
  }

  std::vector<Pair> pairs_;
};

TEST_F(ConnectionTableTest, TheSlowestWaitingConnectionGoesFirst) {
  ConnectionTable table(8);
  // Oldest: being answered, so never closed.
  auto answering = table.open(newPair().server);
  answering->startRequest();
  // Idle since before the others began: the slowest of those that wait.
  auto idle = table.open(newPair().server);
  idle->startRequest();
  idle->setWaitingOnClient(true);
  // A request under way whose bytes keep coming.
  auto sending = table.open(newPair().server);
  sending->startRequest();
  sending->received(4096);
  sending->setWaitingOnClient(true);

  ASSERT_TRUE(table.closeSlowest());
  EXPECT_TRUE(closedByServer(pairs_[1]));
  EXPECT_FALSE(closedByServer(pairs_[0]));
  EXPECT_FALSE(closedByServer(pairs_[2]));
  table.close(idle);  // its thread leaves the table: already gone

  ASSERT_TRUE(table.closeSlowest());
  EXPECT_TRUE(closedByServer(pairs_[2]));
  EXPECT_FALSE(table.closeSlowest()) << "the one being answered stays";
  EXPECT_FALSE(closedByServer(pairs_[0]));
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(ConnectionTableTest, ANewConnectionToAFullTableClosesTheSlowest) {
  ConnectionTable table(2);
  auto first = table.open(newPair().server);
  first->setWaitingOnClient(true);
  auto second = table.open(newPair().server);
  second->setWaitingOnClient(true);
  second->received(10);
  auto third = table.open(newPair().server);
  EXPECT_TRUE(closedByServer(pairs_[0]));
  EXPECT_FALSE(closedByServer(pairs_[1]));
  EXPECT_EQ(table.size(), 2u);

  // With every connection being answered, a new one still comes in.
  second->setWaitingOnClient(false);
  auto fourth = table.open(newPair().server);
  EXPECT_FALSE(closedByServer(pairs_[1]));
  EXPECT_FALSE(closedByServer(pairs_[2]));
  EXPECT_EQ(table.size(), 3u);
}

}  // namespace
}  // namespace agentsim
