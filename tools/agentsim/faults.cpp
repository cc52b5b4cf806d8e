/*
 * Turns fault requests into Fault values and keeps them until they are taken. faultFromJson and
 * faultFromSwitch both look the kind up in one table, which also feeds the help text. FaultBoard
 * holds at most one fault per service code, under a mutex; take hands out a copy and counts down
 * its uses.
 */
#include "faults.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "service/codec/json_values.h"

namespace agentsim {

namespace {

// What a kind's argument on the command line (CODE=KIND:ARG) sets.
enum class Argument { kNone, kSeconds, kCode, kMessage };

// Every fault kind: its name, its argument, and what it does to a service
// code's answers and to the attachment servlet's ("" where it does not act).
// The parsers read the names and arguments here, and --help writes its
// fault lists from the same rows.
struct KindRow {
  const char* name;
  FaultKind kind;
  Argument argument;
  const char* onCodes;
  const char* onAttachment;
};
// The help lists the kinds in this order, and a lookup stops at the first match, so names and
// kinds must stay unique.
constexpr KindRow kKinds[] = {
    {"refuse", FaultKind::kRefuse, Argument::kMessage, "answer code 201 with the message", ""},
    {"code", FaultKind::kCode, Argument::kCode, "answer code N (default 500)",
     "an HTML error page with status N (default 500)"},
    {"nobody", FaultKind::kNoBody, Argument::kMessage,
     "an envelope without \"body\", the message in the header", ""},
    {"html", FaultKind::kHtml, Argument::kNone, "an HTML error page instead of the envelope",
     "an HTML error page with status 500"},
    {"garbage", FaultKind::kGarbage, Argument::kNone, "a \"result\" that does not decode", ""},
    {"stall", FaultKind::kStall, Argument::kSeconds, "wait (default 60 s) before answering",
     "wait (default 60 s) before answering"},
    {"drop", FaultKind::kDrop, Argument::kNone, "close the connection without a complete answer",
     "half of the file, then the connection closes"},
    {"endless", FaultKind::kEndless, Argument::kNone, "an answer body that never ends", ""},
    {"trickle", FaultKind::kTrickle, Argument::kSeconds, "the answer one byte every SECONDS", ""},
    {"answer", FaultKind::kAnswer, Argument::kNone,
     "(POST /_sim/fault only) the object given as \"answer\"", ""},
    {"text", FaultKind::kText, Argument::kMessage, "",
     "a plain-text answer with status 200 instead of the file"},
    {"slow", FaultKind::kSlow, Argument::kSeconds, "",
     "the file in twenty pieces over the seconds (default 60)"},
    {"nolength", FaultKind::kNoLength, Argument::kNone, "",
     "the file without Content-Length (chunked)"},
    {"altered", FaultKind::kAltered, Argument::kNone, "",
     "one byte of the file changed, its version and digest those of the file"},
};

// The pointer is into the static table; null means an unknown name.
const KindRow* rowNamed(std::string_view name) {
  for (const auto& row : kKinds)
    if (name == row.name) return &row;
  return nullptr;
}

std::optional<FaultKind> kindNamed(std::string_view name) {
  const KindRow* row = rowNamed(name);
  if (!row) return std::nullopt;
  return row->kind;
}

const char* nameOf(FaultKind kind) {
  for (const auto& row : kKinds) {
    if (row.kind == kind) return row.name;
  }
  return "?";
}

const char* argumentName(Argument argument) {
  switch (argument) {
    case Argument::kSeconds:
      return "SECONDS";
    case Argument::kCode:
      return "N";
    case Argument::kMessage:
      return "MESSAGE";
    case Argument::kNone:
      break;
  }
  return "";
}

}  // namespace

std::optional<Fault> faultFromJson(const nlohmann::json& request) {
  auto kind = kindNamed(service::textValue(service::member(request, "fault")));
  if (!kind) return std::nullopt;
  Fault fault;
  fault.kind = *kind;
  const auto& message = service::member(request, "message");
  // An absent or null message or code leaves the value a new Fault starts with.
  if (!message.is_null()) fault.message = service::textValue(message);
  const auto& code = service::member(request, "code");
  if (!code.is_null()) fault.code = static_cast<int>(service::integerValue(code));
  const auto& seconds = service::member(request, "seconds");
  // Only a JSON number counts; a string such as "5" leaves the starting value.
  if (seconds.is_number()) fault.seconds = seconds.get<double>();
  // Set even when the request has no such member, unlike the fields above.
  fault.times = static_cast<int>(service::integerValue(service::member(request, "times")));
  if (fault.kind == FaultKind::kAnswer) fault.answer = service::member(request, "answer");
  return fault;
}

// Writes the same member names that faultFromJson reads.
nlohmann::json faultToJson(const Fault& fault) {
  return {{"fault", nameOf(fault.kind)}, {"message", fault.message}, {"code", fault.code},
          {"seconds", fault.seconds},    {"times", fault.times},     {"answer", fault.answer}};
}

std::optional<std::pair<std::string, Fault>> faultFromSwitch(std::string_view text) {
  const size_t eq = text.find('=');
  // A switch needs a code before the equals sign. "X=stall:5" gives code X, kind stall and 5
  // seconds.
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  const std::string code(text.substr(0, eq));
  std::string_view rest = text.substr(eq + 1);
  const size_t colon = rest.find(':');
  // Without a colon, the position is npos and the whole rest is the name.
  const std::string_view name = rest.substr(0, colon);
  const KindRow* row = rowNamed(name);
  if (!row) return std::nullopt;
  Fault fault;
  fault.kind = row->kind;
  if (colon != std::string_view::npos) {
    // Copied because strtod and atoi need a terminated string, which a view doesn't promise. Only
    // the first colon splits, so a message may contain more. An empty or non-numeric argument
    // reads as 0, not as the default.
    const std::string arg(rest.substr(colon + 1));
    if (row->argument == Argument::kSeconds)
      fault.seconds = std::strtod(arg.c_str(), nullptr);
    else if (row->argument == Argument::kCode)
      fault.code = std::atoi(arg.c_str());
    else
      fault.message = arg;
  }
  return std::make_pair(code, fault);
}

std::string faultKindsHelp(bool attachment) {
  std::string out;
  for (const auto& row : kKinds) {
    const std::string what = attachment ? row.onAttachment : row.onCodes;
    if (what.empty()) continue;
    std::string usage = row.name;
    if (row.argument != Argument::kNone)
      usage += std::string("[:") + argumentName(row.argument) + "]";
    // Pads to 19 columns so the descriptions line up, with at least one space after a longer
    // usage: "stall[:SECONDS]" has 15 characters and gets four.
    usage.resize(std::max<size_t>(usage.size() + 1, 19), ' ');
    out += "  " + usage + what + "\n";
  }
  return out;
}

// Sleeps in slices of 20 ms so that a stop is noticed soon. The steady clock keeps changes of the
// system time from stretching the wait; zero or negative seconds return at once.
void waitUnlessStopping(double seconds, const std::atomic<bool>& stopping) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!stopping && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void FaultBoard::set(const std::string& serviceCode, const Fault& fault) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier fault for the code together with its remaining count.
  faults_[serviceCode] = fault;
}

void FaultBoard::clear(const std::string& serviceCode) {
  std::lock_guard lock(mutex_);
  // Clearing a code without a fault does nothing, and clearing "*" leaves the faults of single
  // codes in place.
  faults_.erase(serviceCode);
}

void FaultBoard::clearAll() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> FaultBoard::take(const std::string& serviceCode, bool wildcard) {
  // Held over both the lookup and the countdown, so two threads can't take the same last use.
  std::lock_guard lock(mutex_);
  auto it = faults_.find(serviceCode);
  // A fault set for the code itself goes before the one for "*", which is tried only if the caller
  // allows it.
  if (it == faults_.end() && wildcard) it = faults_.find("*");
  if (it == faults_.end()) return std::nullopt;
  // Copied first, since the erase below destroys the entry; the copy shows the count before this
  // use.
  Fault fault = it->second;
  // With times 2, the first take leaves 1 and the second removes the entry. A count of 0 or less
  // is not touched, so that fault stays until cleared or replaced.
  if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
  return fault;
}

nlohmann::json FaultBoard::describe() const {
  std::lock_guard lock(mutex_);
  // Made an object at once, so an empty board gives {} and not null.
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [code, fault] : faults_) out[code] = faultToJson(fault);
  return out;
}

}  // namespace agentsim
