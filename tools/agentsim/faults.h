#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace agentsim {

// What a switched-on fault does to the answers of a service code.
enum class FaultKind {
  kRefuse,   // "refuse":  code 201 with a message
  kCode,     // "code":    another code (500 unless given), with a message
  kNoBody,   // "nobody":  an envelope without "body", the message in the header
  kHtml,     // "html":    an HTML error page instead of the envelope
  kGarbage,  // "garbage": a "result" that does not decode
  kStall,    // "stall":   waits (60 s unless given) before answering normally
  kDrop,     // "drop":    closes the connection without a complete answer
};

struct Fault {
  FaultKind kind = FaultKind::kRefuse;
  std::string message;  // refuse, code, nobody
  int code = 500;       // code
  double seconds = 60;  // stall
  int times = 0;        // how many answers it spoils; 0: until switched off
};

// {"fault": "stall", "seconds": 5, "message": ..., "code": 503, "times": 1}.
std::optional<Fault> faultFromJson(const nlohmann::json& spec);
nlohmann::json faultToJson(const Fault& fault);
// The command-line form CODE=KIND[:ARG], ARG being the seconds of a stall,
// the code of "code" and the message of "refuse" and "nobody"; CODE "*"
// stands for every service code.
std::optional<std::pair<std::string, Fault>> faultFromSwitch(std::string_view text);

// The faults switched on, by service code ("*" for all). Thread-safe.
class FaultBoard {
 public:
  void set(const std::string& serviceCode, const Fault& fault);
  void clear(const std::string& serviceCode);
  void clearAll();
  // The fault to apply to one answer of the code, counting it down.
  std::optional<Fault> take(const std::string& serviceCode);
  nlohmann::json describe() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;
};

}  // namespace agentsim
