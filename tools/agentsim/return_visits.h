#pragma once

// Demo data of the return visits: the results of the insurer's follow-up
// calls on the agents' policies, and the appointments the agents booked for
// the failed ones with the call centre's feedback.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

inline constexpr const char* kVisitFailed = "回访不成功";

// The agent's results whose policy number equals the text or whose holder's
// name contains it, in result order; no value when they could not be read.
std::optional<nlohmann::json> visitResultsOf(SimDatabase& db, int64_t agentId,
                                             const std::string& text);
// One result of the agent's by its policy number.
std::optional<nlohmann::json> visitResultFor(SimDatabase& db, int64_t agentId,
                                             const std::string& policyCode);
// The agent's appointment feedback rows, the newest booking first; no value
// when they could not be read.
std::optional<nlohmann::json> visitBookingsOf(SimDatabase& db, int64_t agentId);
// Keeps a booking as a feedback row not yet handled.
bool addVisitBooking(SimDatabase& db, int64_t agentId, const std::string& policyCode,
                     const std::string& customerName, const std::string& answerTime);

// Whether "HH:mm" lies within the working hours 09:00-12:30 or 13:30-20:30,
// both ends included.
bool withinVisitHours(int hour, int minute);
// Whether a booking for the minute that starts at `minuteStart` (seconds
// since 1970) comes too late at `now`: times are chosen to the minute, so
// the current minute is still bookable, up to its last second.
bool minuteGone(int64_t minuteStart, int64_t now);

// Seed step: return-visit results and appointment feedback.
bool seedReturnVisits(SimDatabase& db);

}  // namespace agentsim
