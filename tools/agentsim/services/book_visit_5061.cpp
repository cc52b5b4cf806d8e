#include <cstdio>
#include <ctime>

#include "return_visits.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

constexpr const char* kDuplicateBooking = "该保单已预约此时间的回访,请勿重复预约";

// "yyyy-MM-dd HH:mm" as a local time; no value for any other text.
std::optional<std::tm> readAnswerTime(const std::string& text) {
  std::tm tm{};
  char rest = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &rest) != 5)
    return std::nullopt;
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_hour < 0 || tm.tm_min < 0)
    return std::nullopt;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  return tm;
}

}  // namespace

// "5061": books a new return visit for one of the agent's failed visits; the
// booking joins the agent's appointment feedback, not yet handled.
nlohmann::json bookVisit(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string policyCode = bodyText(call, "policyCode");
  auto visit = visitResultFor(db, agent->agentId, policyCode);
  if (!visit || service::textValue(service::member(*visit, "state")) != kVisitFailed)
    return refused("该保单无需预约回访");
  const std::string answerTime = bodyText(call, "answerTime");
  auto when = readAnswerTime(answerTime);
  if (!when) return refused("预约时间格式有误");
  std::tm copy = *when;
  if (minuteGone(std::mktime(&copy), simEpochSeconds())) return refused("预约时间已过,请重新选择");
  if (!withinVisitHours(when->tm_hour, when->tm_min)) return refused("预约时间不在工作时间内");
  // One booking per visit and minute: the same booking again is refused (and
  // bookings that cannot be read book nothing, so as to book none twice).
  const auto bookings = visitBookingsOf(db, agent->agentId);
  if (!bookings) return refused(kReadFailed);
  for (const auto& booked : *bookings)
    if (service::textValue(service::member(booked, "policyCode")) == policyCode &&
        service::textValue(service::member(booked, "answerTime")) == answerTime)
      return refused(kDuplicateBooking);
  if (!addVisitBooking(db, agent->agentId, policyCode, bodyText(call, "customerName"), answerTime))
    return refused("预约失败,请稍后重试");
  return {{"code", "200"}, {"message", "预约成功"}};
}

}  // namespace agentsim
