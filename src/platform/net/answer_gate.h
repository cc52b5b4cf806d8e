#pragma once

// A gate that keeps what the network brings for chosen requests (headers,
// data, progress and the outcome) on the main thread until it is opened.
// Tests close one around an action to look at a state that lasts only while
// a request is in flight (a loading tip, an overlay, a pending count) without
// racing the network, then open it and let the answer arrive:
//
//   platform::AnswerGate gate = platform::AnswerGate::forServiceCode("5032");
//   driver.tap(buyButton);
//   EXPECT_TRUE(screen->loadingTip());  // the answer waits at the gate
//   gate.open();
//
// A synchronous request made off the main thread waits at a closed gate
// too (its thread blocked until the gate opens).
//
// One gate is closed at a time: a new one takes over what the one before
// holds, and the one before can no longer open. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class HttpRequest;

class AnswerGate {
 public:
  using Match = std::function<bool(const HttpRequest&)>;

  // Closes at once on the requests that `match` chooses.
  explicit AnswerGate(Match match);
  // Requests carrying the service code (the agent server's envelope).
  static AnswerGate forServiceCode(std::string serviceCode);
  // Requests whose address contains the text.
  static AnswerGate forUrlContaining(std::string part);
  // Only the first request that `match` chooses once the gate is closed
  // (a late answer; the requests after it pass).
  static AnswerGate forFirst(Match match);

  static Match serviceCodeIs(std::string serviceCode);
  static Match urlContains(std::string part);

  // Opening is left to the owner: a gate still closed at its end passes on
  // what it holds through the main run loop, later, in order.
  ~AnswerGate();
  AnswerGate(AnswerGate&& other) noexcept;
  AnswerGate& operator=(AnswerGate&&) = delete;
  AnswerGate(const AnswerGate&) = delete;
  AnswerGate& operator=(const AnswerGate&) = delete;

  // Delivers what it holds, in the order it came, and lets everything pass
  // from now on.
  void open();
  // How many requests have something waiting at the gate.
  int holding() const;

  // Runs a transfer's event now, or keeps it while a closed gate holds the
  // request (or earlier events of it still wait). Called by the network
  // layer on the main thread.
  static void deliver(const std::shared_ptr<HttpRequest>& request, std::function<void()> event);
  // Whether a gate is closed or still holds something (any thread). Only
  // then does a synchronous request made off the main thread wait for the
  // main thread to pass its outcome on.
  static bool anyClosed();

 private:
  uint64_t id_ = 0;  // 0: moved from
};

}  // namespace platform
