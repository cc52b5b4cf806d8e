#pragma once

// Requests that change something, answered once. The wire carries no request
// number, so a request that arrives twice (a replay, or a request sent again
// when a kept-alive connection died after the server took it) is known by
// the digest of its whole envelope: for a few minutes after it was served,
// the same envelope gets the first answer and nothing is done again. One
// that arrives while the first is still being served waits for its answer.
//
// Codes that refuse a repeat by themselves (a payment, a deletion, a
// customer added twice, a visit booked twice, a transfer settled) keep
// their refusal, and the
// sign-in and sign-out act each time. A code that sets a state (a password,
// a favourite mark, a card's text) is answered from its first answer only
// until the same token changes something else, so that setting it back and
// then once more acts each time.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace agentsim {

// How long a request's first answer is kept, on the server's clock.
inline constexpr int64_t kRepeatWindowSeconds = 5 * 60;
// The most answers kept at once; the oldest go first.
inline constexpr size_t kMaxKeptAnswers = 4096;

class AnsweredRequests {
 public:
  // The answer to a request of `serviceCode` made of `envelope` (the raw
  // body) by `appToken`: `serve` runs for the first, and a repeat within the
  // window gets the answer it gave, when it was accepted (code 200). Codes
  // that change nothing are served each time.
  nlohmann::json answer(const std::string& serviceCode, std::string_view envelope,
                        const std::string& appToken, const std::function<nlohmann::json()>& serve);

  // Whether a code's request is answered once.
  static bool answeredOnce(std::string_view serviceCode);

 private:
  struct Entry {
    std::string appToken;
    bool setsState = false;
    bool done = false;
    int64_t servedAt = 0;
    nlohmann::json answer;
  };
  void forgetOld(int64_t now);

  std::mutex mutex_;
  std::condition_variable answered_;
  std::map<std::string, std::shared_ptr<Entry>> entries_;  // by envelope digest
};

}  // namespace agentsim
