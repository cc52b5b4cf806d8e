#include "platform/net/answer_gate.h"

#include <atomic>
#include <deque>
#include <map>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/net/http_request.h"

namespace platform {
namespace {

// The gate's state lives apart from the gate object so that events held
// when the gate goes can still be passed on in order. Main thread only.
struct GateState {
  AnswerGate::Match match;  // empty: open
  uint64_t owner = 0;       // the gate that may open it
  uint64_t lastId = 0;
  std::deque<std::pair<std::shared_ptr<HttpRequest>, std::function<void()>>> held;
  std::map<const HttpRequest*, int> waiting;  // held events per request
  bool draining = false;
};

GateState& state() {
  static GateState s;
  return s;
}

// A gate closed or events held, for other threads to read.
std::atomic<bool> gateInUse{false};

void noteUse() {
  gateInUse = static_cast<bool>(state().match) || !state().held.empty();
}

// Runs the held events in order; events that arrive meanwhile for a request
// with earlier ones still held join the end of the line.
void drain() {
  auto& s = state();
  if (s.draining) return;
  s.draining = true;
  while (!s.held.empty()) {
    auto [request, event] = std::move(s.held.front());
    s.held.pop_front();
    if (--s.waiting[request.get()] == 0) s.waiting.erase(request.get());
    event();
  }
  s.draining = false;
  noteUse();
}

}  // namespace

AnswerGate::AnswerGate(Match match) : id_(++state().lastId) {
  state().match = std::move(match);
  state().owner = id_;
  noteUse();
}

AnswerGate::Match AnswerGate::serviceCodeIs(std::string serviceCode) {
  return [code = std::move(serviceCode)](const HttpRequest& r) { return r.serviceCode == code; };
}

AnswerGate::Match AnswerGate::urlContains(std::string part) {
  return [part = std::move(part)](const HttpRequest& r) {
    return r.url.find(part) != std::string::npos;
  };
}

AnswerGate AnswerGate::forServiceCode(std::string serviceCode) {
  return AnswerGate(serviceCodeIs(std::move(serviceCode)));
}

AnswerGate AnswerGate::forUrlContaining(std::string part) {
  return AnswerGate(urlContains(std::move(part)));
}

AnswerGate AnswerGate::forFirst(Match match) {
  // The chosen request stays alive while anything of it is held, so its
  // address names it.
  return AnswerGate([match = std::move(match), chosen = static_cast<const HttpRequest*>(nullptr)](
                        const HttpRequest& r) mutable {
    if (!chosen && match(r)) chosen = &r;
    return chosen == &r;
  });
}

AnswerGate::AnswerGate(AnswerGate&& other) noexcept : id_(other.id_) {
  other.id_ = 0;
}

AnswerGate::~AnswerGate() {
  auto& s = state();
  if (id_ == 0 || s.owner != id_ || !s.match) return;
  s.match = nullptr;
  if (!s.held.empty()) RunLoop::main().post(drain);
  noteUse();
}

void AnswerGate::open() {
  auto& s = state();
  if (id_ == 0 || s.owner != id_) return;
  s.match = nullptr;
  drain();
}

int AnswerGate::holding() const {
  return static_cast<int>(state().waiting.size());
}

bool AnswerGate::anyClosed() {
  return gateInUse;
}

void AnswerGate::deliver(const std::shared_ptr<HttpRequest>& request, std::function<void()> event) {
  auto& s = state();
  const bool closedOnIt = s.match && s.match(*request);
  if (!closedOnIt && !s.waiting.count(request.get())) {
    event();
    return;
  }
  ++s.waiting[request.get()];
  s.held.emplace_back(request, std::move(event));
}

}  // namespace platform
