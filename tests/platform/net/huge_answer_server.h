#pragma once

// A server of a gigabyte answer, made as it is sent (never held in memory):
// "/sized" announces its length, "/streamed" sends chunks without one. It
// counts the bytes it got out and says when an answer has ended (sent
// whole, or dropped by the client).

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "local_server.h"

namespace nettest {

class HugeAnswerServer {
 public:
  static constexpr size_t kAnswerBytes = size_t{1} << 30;

  HugeAnswerServer() {
    server_.routes().Get("/sized", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(
          kAnswerBytes, "image/png",
          [this](size_t, size_t length, httplib::DataSink& sink) { return send(sink, length); },
          [this](bool) { ended_ = true; });
    });
    server_.routes().Get("/streamed", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "image/png",
          [this](size_t offset, httplib::DataSink& sink) {
            if (offset < kAnswerBytes) return send(sink, kAnswerBytes - offset);
            sink.done();
            return true;
          },
          [this](bool) { ended_ = true; });
    });
    server_.start();
  }

  std::string url(const std::string& path) const { return server_.url(path); }
  // Before each transfer.
  void reset() {
    sent_ = 0;
    ended_ = false;
  }
  size_t sent() const { return sent_; }
  bool ended() const { return ended_; }

 private:
  bool send(httplib::DataSink& sink, size_t left) {
    static const std::string zeros(64 * 1024, '\0');
    const size_t n = std::min(left, zeros.size());
    if (!sink.write(zeros.data(), n)) return false;
    sent_ += n;
    return true;
  }

  std::atomic<size_t> sent_{0};
  std::atomic<bool> ended_{false};
  LocalServer server_;  // last: stopped first, while the counts still exist
};

// The process's resident memory, in bytes.
inline size_t residentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace nettest
