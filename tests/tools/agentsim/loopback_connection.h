#pragma once

// A raw connection to a server on 127.0.0.1 from a loopback address of the
// test's choosing (127.0.0.2 is another peer), for tests that need the
// bytes on the wire or the peer's address.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace simtest {

// Connects from `source` to 127.0.0.1:port, reads waiting at most
// `waitSeconds`; the descriptor (and its own port in `ownPort`), or -1.
inline int connectFromLoopback(const char* source, int port, int waitSeconds,
                               int* ownPort = nullptr) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, source, &local.sin_addr);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval wait{waitSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  socklen_t length = sizeof local;
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    close(fd);
    return -1;
  }
  if (ownPort) *ownPort = ntohs(local.sin_port);
  return fd;
}

}  // namespace simtest
