#pragma once

// Requests that change something, answered once. The wire carries no request
// number, so a request that arrives twice (a replay, or a request sent again
// when a kept-alive connection died after the server took it) is known by
// what it asks: the service code, the agent, and the decoded body with its
// key order and blanks ignored. A repeat gets the first answer and nothing is
// done again, for as long as its code's row in the service table says
// (Repeat in services.h). One that arrives while the first is still being
// served waits for its answer, a minute at most on the server's clock, and
// is then answered busy. A refusal changed nothing and is not kept.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "services/services.h"

namespace agentsim {

// How long an addition's or a state's first answer is kept, on the server's
// clock.
inline constexpr int64_t kRepeatWindowSeconds = 5 * 60;
// The most answers kept at once; the oldest go first.
inline constexpr size_t kMaxKeptAnswers = 4096;
// Where a repeat that found its first still being served passes before it
// waits for the first's answer (test_gate.h).
inline constexpr const char* kRepeatWaitGate = "repeat waits";

class AnsweredRequests {
 public:
  // At most `mostKept` answers kept at once: a new one pushes out the one
  // answered longest ago, never one still being served (a repeat of a kept
  // one pushes out none).
  explicit AnsweredRequests(size_t mostKept = kMaxKeptAnswers) : mostKept_(mostKept) {}

  // The answer to `call`, whose code repeats as `repeat`: `serve` runs for
  // the first, and a repeat gets the answer it gave while that is kept.
  nlohmann::json answer(Repeat repeat, const ServiceCall& call,
                        const std::function<nlohmann::json()>& serve);

  // What a request asks, as a repeat is known: the same text for the same
  // code, agent and body, however the body's keys are ordered and whatever
  // blanks stand around its texts; numbers read as their decimal texts, as
  // the services read them.
  static std::string askedOf(const ServiceCall& call);

 private:
  struct Entry {
    std::string agent;
    Repeat repeat = Repeat::kServedEachTime;
    bool done = false;
    int64_t servedAt = 0;
    nlohmann::json answer;
  };
  // Forgets the answers kept past their time.
  void forgetOld(int64_t now);
  // Room for one more: the answer served longest ago goes while they are at
  // their most (none while every one is still being served).
  void makeRoom();

  const size_t mostKept_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::map<std::string, std::shared_ptr<Entry>> entries_;  // by the digest of what was asked
};

}  // namespace agentsim
