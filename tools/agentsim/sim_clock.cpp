#include "sim_clock.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>

#include "service/codec/json_values.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

// Microseconds added to the wall clock, or while the clock stands, the
// microseconds since 1970 it stands at.
std::atomic<int64_t> gMicros{0};
std::atomic<bool> gStanding{false};

double wallTime() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// 1971-01-01 and 2200-01-01: the clock is never set outside them.
constexpr double kEarliest = 31536000;
constexpr double kLatest = 7258118400;

}  // namespace

double simTime() {
  const double micros = static_cast<double>(gMicros.load()) / 1e6;
  return gStanding.load() ? micros : wallTime() + micros;
}

int64_t simEpochSeconds() {
  return static_cast<int64_t>(std::floor(simTime()));
}

int64_t simMillis() {
  return static_cast<int64_t>(std::floor(simTime() * 1000));
}

void advanceSimClock(double seconds) {
  if (!(seconds > 0) || seconds > 1e9) return;
  gMicros += static_cast<int64_t>(seconds * 1e6);
}

bool setSimClock(double seconds) {
  if (!(seconds >= kEarliest && seconds <= kLatest)) return false;
  gStanding = true;
  gMicros = static_cast<int64_t>(std::llround(seconds * 1e6));
  return true;
}

std::tm simDay(int daysBack, int hour, int minute, int second) {
  const std::time_t now = static_cast<std::time_t>(simEpochSeconds());
  std::tm day{};
  localtime_r(&now, &day);
  // Counted on the calendar: mktime brings the day of month into range.
  day.tm_mday -= daysBack;
  day.tm_hour = hour;
  day.tm_min = minute;
  day.tm_sec = second;
  day.tm_isdst = -1;
  std::mktime(&day);
  return day;
}

std::string simDayText(int daysBack, const char* pattern) {
  const std::tm day = simDay(daysBack);
  char text[64];
  if (std::strftime(text, sizeof text, pattern, &day) == 0) return {};
  return text;
}

int64_t simDayMillis(int daysBack, int hour, int minute, int second) {
  std::tm day = simDay(daysBack, hour, minute, second);
  return static_cast<int64_t>(std::mktime(&day)) * 1000;
}

std::string relativeDay(int daysBack, const std::string& timeOfDay) {
  return "~" + std::to_string(daysBack) + (timeOfDay.empty() ? "" : " " + timeOfDay);
}

std::string relativeDayText(const std::string& kept) {
  if (kept.size() < 2 || kept.size() > 16 || kept[0] != '~') return kept;
  const size_t space = kept.find(' ');
  const std::string days =
      kept.substr(1, space == std::string::npos ? std::string::npos : space - 1);
  if (days.empty() || days.find_first_not_of("-0123456789") != std::string::npos ||
      days.find('-', 1) != std::string::npos || days == "-")
    return kept;
  const int daysBack = std::stoi(days);
  return simDayText(daysBack) + (space == std::string::npos ? "" : kept.substr(space));
}

void readKeptDays(nlohmann::json& value, std::initializer_list<std::string_view> names) {
  auto named = [&](const std::string& name) {
    for (auto n : names)
      if (n == name) return true;
    return false;
  };
  if (value.is_array()) {
    for (auto& item : value) readKeptDays(item, names);
    return;
  }
  if (!value.is_object()) return;
  const auto rowName = value.find("rowName");
  const auto rowValue = value.find("rowValue");
  if (rowName != value.end() && rowValue != value.end() && rowName->is_string() &&
      rowValue->is_string() && named(rowName->get<std::string>()))
    *rowValue = relativeDayText(rowValue->get<std::string>());
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.value().is_string() && named(it.key()))
      it.value() = relativeDayText(it.value().get<std::string>());
    else if (it.value().is_structured())
      readKeptDays(it.value(), names);
  }
}

void addClockControl(httplib::Server& server) {
  server.Post("/_sim/clock", [](const httplib::Request& req, httplib::Response& res) {
    auto request = service::parseJson(req.body).value_or(nlohmann::json());
    const auto& advance = service::member(request, "advance");
    const auto& at = service::member(request, "at");
    bool ok = false;
    if (at.is_number()) {
      ok = setSimClock(at.get<double>());
    } else if (advance.is_number() && advance.get<double>() >= 0 && advance.get<double>() <= 1e9) {
      advanceSimClock(advance.get<double>());
      ok = true;
    }
    if (!ok) {
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"advance or at needs seconds\"}", kJson);
      return;
    }
    res.set_content(service::compactJson({{"ok", true}, {"now", simTime()}}), kJson);
  });
}

}  // namespace agentsim
