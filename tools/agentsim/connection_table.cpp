#include "connection_table.h"

#include <sys/socket.h>

namespace agentsim {

OpenConnection::OpenConnection(int sock)
    : sock_(sock), requestStart_(ticks(Clock::now())), lastProgress_(ticks(Clock::now())) {}

void OpenConnection::startRequest() {
  const int64_t now = ticks(Clock::now());
  requestStart_.store(now, std::memory_order_relaxed);
  requestBytes_.store(0, std::memory_order_relaxed);
}

void OpenConnection::received(size_t bytes) {
  requestBytes_.fetch_add(bytes, std::memory_order_relaxed);
  lastProgress_.store(ticks(Clock::now()), std::memory_order_relaxed);
}

void OpenConnection::sent() {
  lastProgress_.store(ticks(Clock::now()), std::memory_order_relaxed);
}

double OpenConnection::slowness(Clock::time_point now) const {
  const auto seconds = [now](int64_t since) {
    return std::chrono::duration<double>(now - Clock::time_point(Clock::duration(since))).count();
  };
  const double idle = seconds(lastProgress_.load(std::memory_order_relaxed));
  const double perByte = seconds(requestStart_.load(std::memory_order_relaxed)) /
                         static_cast<double>(requestBytes_.load(std::memory_order_relaxed) + 1);
  return idle + perByte;
}

std::shared_ptr<OpenConnection> ConnectionTable::open(int sock) {
  auto connection = std::make_shared<OpenConnection>(sock);
  std::lock_guard lock(mutex_);
  // With none waiting on its client, every connection is being answered:
  // the new one joins them and the thread limit holds the rest back.
  if (open_.size() >= capacity_) closeSlowestLocked();
  open_[sock] = connection;
  return connection;
}

void ConnectionTable::close(const std::shared_ptr<OpenConnection>& connection) {
  std::lock_guard lock(mutex_);
  auto it = open_.find(connection->socket());
  if (it != open_.end() && it->second == connection) open_.erase(it);
}

bool ConnectionTable::closeSlowest() {
  std::lock_guard lock(mutex_);
  return closeSlowestLocked();
}

bool ConnectionTable::closeSlowestLocked() {
  const auto now = OpenConnection::Clock::now();
  auto slowest = open_.end();
  double worst = -1;
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (!it->second->waitingOnClient()) continue;
    const double slowness = it->second->slowness(now);
    if (slowness > worst) {
      worst = slowness;
      slowest = it;
    }
  }
  if (slowest == open_.end()) return false;
  // The socket stays open until its own thread closes it (after it has
  // left the table, under this lock): ending it here only wakes that
  // thread, which then finds nothing more to read or write.
  ::shutdown(slowest->first, SHUT_RDWR);
  open_.erase(slowest);
  return true;
}

size_t ConnectionTable::size() const {
  std::lock_guard lock(mutex_);
  return open_.size();
}

}  // namespace agentsim
