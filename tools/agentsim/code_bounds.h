#pragma once

#include <cstdint>
#include <string>

#include "sim_database.h"

// How many payment codes go out and how many wrong ones are tried, as a
// bank bounds them. In any hour, counting only codes that were never typed
// in (a code typed in right reached someone who wanted it):
// - at most five for one application;
// - at most five for one holder and five for one mobile to each requesting
//   agent, counted per agent: one agent spending his leaves every other
//   agent his own;
// - at most ten to one mobile from agents the holder has not confirmed,
//   together, so that strangers cannot flood her mobile; an agent she
//   confirmed is not counted among them, and keeps his own five;
// - at most five wrong codes for one application, whichever code they were
//   meant for; past that the application is locked until the hour has gone.
namespace agentsim {

inline constexpr double kCodeWindowSeconds = 3600;
inline constexpr int64_t kCodesPerWindow = 5;
inline constexpr int64_t kStrangerCodesPerMobile = 2 * kCodesPerWindow;
inline constexpr int64_t kWrongCodesPerWindow = 5;
inline constexpr const char* kTooManyCodes = "验证码发送次数过多,请一小时后再试";
inline constexpr const char* kTooManyWrongCodes = "验证码错误次数过多,请一小时后再试";
// The counts could not be read: no code goes out and none is taken.
inline constexpr const char* kCodesUnreadable = "系统繁忙,请稍候再试";

// Seed step: when each code went out, for which holder, whether it was
// typed in, and the wrong codes tried.
bool seedCodeBounds(SimDatabase& db);
// Seed step: which agent asked for each code, and whether the holder had
// confirmed him.
bool seedCodeAllowances(SimDatabase& db);

// Who asks for a code: the agent, and whether the holder has confirmed him.
struct CodeAsker {
  int64_t agentId = 0;
  bool confirmed = false;
};

// Why no code may go out now for the application (0: a new one), the
// holder and the mobile to that agent; "" when one may.
std::string codeRefusal(SimDatabase& db, const CodeAsker& asker, int64_t policyId,
                        const std::string& certiCode, const std::string& mobile, double now);

// Keeps a sent code in the outbox ("/_sim/sms").
bool recordSentCode(SimDatabase& db, const CodeAsker& asker, int64_t policyId,
                    const std::string& certiCode, const std::string& mobile,
                    const std::string& code, double now, const std::string& clockText);

enum class CodeCheck { kRight, kWrong, kLocked, kUnreadable };
// Checks a typed code against the application's latest one: locked when
// the hour's wrong tries are spent (the code is not looked at), else a
// wrong code counts one more try and a right one is marked typed in;
// unreadable when the tries cannot be counted (the code is not looked at).
CodeCheck checkTypedCode(SimDatabase& db, int64_t policyId, const std::string& typed,
                         const std::string& expected, double now);

}  // namespace agentsim
