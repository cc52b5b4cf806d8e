#include "repeated_requests.h"

#include <chrono>

#include "app_tokens.h"
#include "platform/foundation/test_gate.h"
#include "secrets.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// How long a repeat waits for the first's answer before it is answered busy,
// on the server's clock; it looks at the clock this often while it waits.
constexpr double kLongestWaitSeconds = 60;
constexpr auto kWaitLook = std::chrono::milliseconds(20);

bool acceptedAnswer(const nlohmann::json& answer) {
  const auto code = answer.find("code");
  return code != answer.end() && ((code->is_number_integer() && code->get<int64_t>() == 200) ||
                                  (code->is_string() && code->get<std::string>() == "200"));
}

std::string trimmed(const std::string& text) {
  constexpr const char* kBlanks = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The body as a repeat is known: objects keep their members sorted by name
// (nlohmann's objects are), texts lose their surrounding blanks, and numbers
// and true or false become their texts, as the services read them (null
// stays apart from "null": a service tells it from a text).
nlohmann::json askedValue(const nlohmann::json& value) {
  if (value.is_object() || value.is_array()) {
    nlohmann::json out = value.is_object() ? nlohmann::json::object() : nlohmann::json::array();
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (value.is_object())
        out[it.key()] = askedValue(*it);
      else
        out.push_back(askedValue(*it));
    }
    return out;
  }
  if (value.is_string()) return trimmed(value.get<std::string>());
  if (value.is_number() || value.is_boolean()) return value.dump();
  return value;
}

// How long a first answer is kept.
int64_t keptSeconds(Repeat repeat) {
  return repeat == Repeat::kFirstAnswerWhileTokenLives ? tokenLifetimeSeconds()
                                                       : kRepeatWindowSeconds;
}

// Who asks: the agent the token was signed in as; before a sign-in, the
// token.
std::string askerOf(const ServiceCall& call) {
  return call.boundAgentId != 0 ? std::to_string(call.boundAgentId) : "token " + call.appToken;
}

}  // namespace

std::string AnsweredRequests::askedOf(const ServiceCall& call) {
  return call.serviceCode + "\n" + askerOf(call) + "\n" + askedValue(call.body).dump();
}

void AnsweredRequests::forgetOld(int64_t now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second->done && now - it->second->servedAt > keptSeconds(it->second->repeat))
      it = entries_.erase(it);
    else
      ++it;
  }
}

void AnsweredRequests::makeRoom() {
  while (entries_.size() >= mostKept_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second->done &&
          (oldest == entries_.end() || it->second->servedAt < oldest->second->servedAt))
        oldest = it;
    if (oldest == entries_.end()) break;
    entries_.erase(oldest);
  }
}

nlohmann::json AnsweredRequests::answer(Repeat repeat, const ServiceCall& call,
                                        const std::function<nlohmann::json()>& serve) {
  if (repeat == Repeat::kServedEachTime) return serve();
  const std::string key = sha256Digest(askedOf(call));
  const std::string agent = askerOf(call);
  std::shared_ptr<Entry> entry;
  {
    std::unique_lock lock(mutex_);
    const int64_t now = simEpochSeconds();
    forgetOld(now);
    // Sent again while the first is served: its answer, once it is there. A
    // first that was refused is no longer kept: the first repeat to look is
    // served, and the others wait for its answer in turn.
    const double since = simTime();
    for (auto it = entries_.find(key); it != entries_.end(); it = entries_.find(key)) {
      auto first = it->second;
      if (!first->done) {
        lock.unlock();
        platform::passTestGate(kRepeatWaitGate);
        lock.lock();
      }
      while (!first->done) {
        if (simTime() - since >= kLongestWaitSeconds)
          return {{"code", 201}, {"message", "系统繁忙,请稍候再试"}};
        answered_.wait_for(lock, kWaitLook);
      }
      if (auto kept = entries_.find(key); kept != entries_.end() && kept->second == first)
        return first->answer;
    }
    // Something else changed by this agent: what it set or undid before may
    // be done again.
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second->done && it->second->repeat == Repeat::kFirstAnswerUntilTheNextChange &&
          it->second->agent == agent)
        it = entries_.erase(it);
      else
        ++it;
    }
    entry = std::make_shared<Entry>();
    entry->agent = agent;
    entry->repeat = repeat;
    makeRoom();
    entries_[key] = entry;
  }
  nlohmann::json answer = serve();
  {
    std::lock_guard lock(mutex_);
    entry->done = true;
    entry->servedAt = simEpochSeconds();
    // A refusal changed nothing: a repeat is served afresh.
    if (acceptedAnswer(answer)) {
      entry->answer = answer;
    } else if (auto it = entries_.find(key); it != entries_.end() && it->second == entry) {
      entries_.erase(it);
    }
  }
  answered_.notify_all();
  return answer;
}

}  // namespace agentsim
