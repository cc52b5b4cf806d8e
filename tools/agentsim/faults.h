#pragma once

#include <atomic>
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
  kAnswer,   // "answer":  the given answer object, enciphered as usual
  kEndless,  // "endless": an answer body that never ends
  kTrickle,  // "trickle": the answer one byte every `seconds`
  // Faults of the attachment servlet (key "getAttachment"); the main
  // endpoint answers normally under them.
  kText,      // "text":     a plain-text answer (200) instead of the file
  kSlow,      // "slow":     the file in pieces spread over the seconds (60 unless given)
  kNoLength,  // "nolength": the file without Content-Length (chunked)
  kAltered,   // "altered":  the file with one byte changed, under the whole file's headers
};

// The error page of the "html" fault.
inline constexpr const char* kErrorPageHtml =
    "<html><head><title>500 Internal Server Error</title></head>"
    "<body><h1>Internal Server Error</h1></body></html>";

// Waits up to seconds, less when stopping turns true.
void waitUnlessStopping(double seconds, const std::atomic<bool>& stopping);

struct Fault {
  FaultKind kind = FaultKind::kRefuse;
  std::string message;    // refuse, code, nobody
  int code = 500;         // code
  double seconds = 60;    // stall
  int times = 0;          // how many answers it spoils; 0: until switched off
  nlohmann::json answer;  // answer
};

// {"fault": "stall", "seconds": 5, "message": ..., "code": 503, "times": 1};
// {"fault": "answer", "answer": {...}}.
std::optional<Fault> faultFromJson(const nlohmann::json& request);
nlohmann::json faultToJson(const Fault& fault);
// The command-line form CODE=KIND[:ARG], ARG being the seconds of a stall
// or a slow answer, the code of "code" and the message of "refuse",
// "nobody" and "text"; CODE "*" stands for every service code.
std::optional<std::pair<std::string, Fault>> faultFromSwitch(std::string_view text);
// The fault kinds as --help lists them, one line each ("  stall[:SECONDS]  wait ..."): those
// that act on service codes, or with `attachment` those that act on the attachment servlet.
std::string faultKindsHelp(bool attachment);

// The faults switched on, by service code ("*" for all). Thread-safe.
class FaultBoard {
 public:
  void set(const std::string& serviceCode, const Fault& fault);
  void clear(const std::string& serviceCode);
  void clearAll();
  // The fault to apply to one answer of the code, counting it down; the
  // wildcard "*" counts unless told otherwise (the servlets have no code).
  std::optional<Fault> take(const std::string& serviceCode, bool wildcard = true);
  nlohmann::json describe() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;
};

}  // namespace agentsim
