#include "faults.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "service/codec/json_values.h"

namespace agentsim {

namespace {

const std::pair<const char*, FaultKind> kNames[] = {
    {"refuse", FaultKind::kRefuse},   {"code", FaultKind::kCode},
    {"nobody", FaultKind::kNoBody},   {"html", FaultKind::kHtml},
    {"garbage", FaultKind::kGarbage}, {"stall", FaultKind::kStall},
    {"drop", FaultKind::kDrop},       {"text", FaultKind::kText},
    {"slow", FaultKind::kSlow},       {"nolength", FaultKind::kNoLength},
    {"answer", FaultKind::kAnswer},   {"endless", FaultKind::kEndless},
    {"trickle", FaultKind::kTrickle}, {"altered", FaultKind::kAltered},
};

std::optional<FaultKind> kindNamed(std::string_view name) {
  for (const auto& [n, kind] : kNames) {
    if (name == n) return kind;
  }
  return std::nullopt;
}

const char* nameOf(FaultKind kind) {
  for (const auto& [n, k] : kNames) {
    if (k == kind) return n;
  }
  return "?";
}

}  // namespace

std::optional<Fault> faultFromJson(const nlohmann::json& request) {
  auto kind = kindNamed(service::textValue(service::member(request, "fault")));
  if (!kind) return std::nullopt;
  Fault fault;
  fault.kind = *kind;
  const auto& message = service::member(request, "message");
  if (!message.is_null()) fault.message = service::textValue(message);
  const auto& code = service::member(request, "code");
  if (!code.is_null()) fault.code = static_cast<int>(service::integerValue(code));
  const auto& seconds = service::member(request, "seconds");
  if (seconds.is_number()) fault.seconds = seconds.get<double>();
  fault.times = static_cast<int>(service::integerValue(service::member(request, "times")));
  if (fault.kind == FaultKind::kAnswer) fault.answer = service::member(request, "answer");
  return fault;
}

nlohmann::json faultToJson(const Fault& fault) {
  return {{"fault", nameOf(fault.kind)}, {"message", fault.message}, {"code", fault.code},
          {"seconds", fault.seconds},    {"times", fault.times},     {"answer", fault.answer}};
}

std::optional<std::pair<std::string, Fault>> faultFromSwitch(std::string_view text) {
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  const std::string code(text.substr(0, eq));
  std::string_view rest = text.substr(eq + 1);
  const size_t colon = rest.find(':');
  const std::string_view name = rest.substr(0, colon);
  auto kind = kindNamed(name);
  if (!kind) return std::nullopt;
  Fault fault;
  fault.kind = *kind;
  if (colon != std::string_view::npos) {
    const std::string arg(rest.substr(colon + 1));
    if (fault.kind == FaultKind::kStall || fault.kind == FaultKind::kSlow ||
        fault.kind == FaultKind::kTrickle)
      fault.seconds = std::strtod(arg.c_str(), nullptr);
    else if (fault.kind == FaultKind::kCode)
      fault.code = std::atoi(arg.c_str());
    else
      fault.message = arg;
  }
  return std::make_pair(code, fault);
}

void waitUnlessStopping(double seconds, const std::atomic<bool>& stopping) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!stopping && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void FaultBoard::set(const std::string& serviceCode, const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_[serviceCode] = fault;
}

void FaultBoard::clear(const std::string& serviceCode) {
  std::lock_guard lock(mutex_);
  faults_.erase(serviceCode);
}

void FaultBoard::clearAll() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> FaultBoard::take(const std::string& serviceCode, bool wildcard) {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(serviceCode);
  if (it == faults_.end() && wildcard) it = faults_.find("*");
  if (it == faults_.end()) return std::nullopt;
  Fault fault = it->second;
  if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
  return fault;
}

nlohmann::json FaultBoard::describe() const {
  std::lock_guard lock(mutex_);
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [code, fault] : faults_) out[code] = faultToJson(fault);
  return out;
}

}  // namespace agentsim
