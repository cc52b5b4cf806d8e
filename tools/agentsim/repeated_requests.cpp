#include "repeated_requests.h"

#include <array>
#include <chrono>

#include "secrets.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

enum class Repeat { kAdds, kSets };

struct OnceCode {
  const char* code;
  Repeat repeat;
};

// The codes whose repeat would otherwise act again.
constexpr std::array<OnceCode, 10> kOnceCodes = {{
    {"5003", Repeat::kAdds},  // feedback
    {"5018", Repeat::kAdds},  // a coupon handed out
    {"5032", Repeat::kAdds},  // gift cards ordered
    {"5024", Repeat::kSets},  // the head picture
    {"5030", Repeat::kSets},  // the password
    {"5039", Repeat::kSets},  // messages into the favourites
    {"5040", Repeat::kSets},  // messages out of them
    {"5056", Repeat::kSets},  // a library document's favourite mark
    {"5088", Repeat::kSets},  // a greeting card's text
    {"9998", Repeat::kSets},  // the device's push token
}};

const OnceCode* onceCode(std::string_view serviceCode) {
  for (const auto& entry : kOnceCodes)
    if (serviceCode == entry.code) return &entry;
  return nullptr;
}

// How long a repeat waits for the first's answer before it is answered busy.
constexpr auto kLongestWait = std::chrono::seconds(60);

bool acceptedAnswer(const nlohmann::json& answer) {
  const auto code = answer.find("code");
  return code != answer.end() && ((code->is_number_integer() && code->get<int64_t>() == 200) ||
                                  (code->is_string() && code->get<std::string>() == "200"));
}

}  // namespace

bool AnsweredRequests::answeredOnce(std::string_view serviceCode) {
  return onceCode(serviceCode) != nullptr;
}

void AnsweredRequests::forgetOld(int64_t now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second->done && now - it->second->servedAt > kRepeatWindowSeconds)
      it = entries_.erase(it);
    else
      ++it;
  }
  while (entries_.size() >= kMaxKeptAnswers) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second->done &&
          (oldest == entries_.end() || it->second->servedAt < oldest->second->servedAt))
        oldest = it;
    if (oldest == entries_.end()) break;
    entries_.erase(oldest);
  }
}

nlohmann::json AnsweredRequests::answer(const std::string& serviceCode, std::string_view envelope,
                                        const std::string& appToken,
                                        const std::function<nlohmann::json()>& serve) {
  const OnceCode* once = onceCode(serviceCode);
  if (!once) return serve();
  const std::string key = sha256Digest(envelope);
  std::shared_ptr<Entry> entry;
  {
    std::unique_lock lock(mutex_);
    const int64_t now = simEpochSeconds();
    forgetOld(now);
    if (auto it = entries_.find(key); it != entries_.end()) {
      auto first = it->second;
      // Sent again while the first is served: its answer, once it is there.
      if (!answered_.wait_for(lock, kLongestWait, [&] { return first->done; }))
        return {{"code", 201}, {"message", "系统繁忙,请稍候再试"}};
      // A first that was refused is no longer kept: this one is served.
      if (auto kept = entries_.find(key); kept != entries_.end() && kept->second == first)
        return first->answer;
    }
    // Something else changed by this token: what it set before may be set
    // again.
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second->done && it->second->setsState && it->second->appToken == appToken)
        it = entries_.erase(it);
      else
        ++it;
    }
    entry = std::make_shared<Entry>();
    entry->appToken = appToken;
    entry->setsState = once->repeat == Repeat::kSets;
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
