/*
 * Gives the simulator its time and the calendar days counted from it. The time is the wall clock
 * plus an offset until setSimClock makes it stand at a given moment; both states share one count
 * of microseconds. Days are counted back either from that time or from the moment the demo world
 * was made, with the same calendar arithmetic. keptDay turns a date into a distance such as "~3
 * 09:30", and relativeDayText and expandKeptDays work the date out again at each reading.
 */
#include "sim_clock.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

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

// Adding to the shared count works in both states: it widens the offset of a running clock and
// moves a standing one forward. The negated comparison also turns away NaN, which would fail a
// plain "seconds <= 0" test.
void advanceSimClock(double seconds) {
  if (!(seconds > 0) || seconds > 1e9) return;
  gMicros += static_cast<int64_t>(seconds * 1e6);
}

// From here on the time moves only by advanceSimClock or another call, since nothing sets the
// clock running again. NaN fails both comparisons and is refused like a time out of range.
bool setSimClock(double seconds) {
  if (!(seconds >= kEarliest && seconds <= kLatest)) return false;
  gStanding = true;
  gMicros = static_cast<int64_t>(std::llround(seconds * 1e6));
  return true;
}

namespace {

// Seconds since 1970 when the demo world was made (0: not known yet).
std::atomic<double> gWorldMadeAt{0};

// The local calendar day that lies days before the day of a time.
std::tm dayBefore(double seconds, int daysBack, int hour, int minute, int second) {
  const std::time_t at = static_cast<std::time_t>(std::floor(seconds));
  std::tm day{};
  localtime_r(&at, &day);
  // Counted on the calendar: mktime brings the day of month into range.
  day.tm_mday -= daysBack;
  day.tm_hour = hour;
  day.tm_min = minute;
  day.tm_sec = second;
  // localtime_r filled the flag in for the starting day; -1 has mktime work out summer time for
  // the target day, or the hour could come out shifted across a change. A day of month below 1 is
  // fine here: 3 March less 5 gives -2, which becomes 26 February in a common year.
  day.tm_isdst = -1;
  std::mktime(&day);
  return day;
}

std::string patterned(const std::tm& day, const char* pattern) {
  char text[64];
  // On 0 the buffer's contents are unspecified, so a text that does not fit in 64 bytes comes back
  // empty.
  if (std::strftime(text, sizeof text, pattern, &day) == 0) return {};
  return text;
}

int64_t millisOf(std::tm day) {
  return static_cast<int64_t>(std::mktime(&day)) * 1000;
}

}  // namespace

std::tm simDay(int daysBack, int hour, int minute, int second) {
  return dayBefore(simTime(), daysBack, hour, minute, second);
}

std::string simDayText(int daysBack, const char* pattern) {
  return patterned(simDay(daysBack), pattern);
}

int64_t simDayMillis(int daysBack, int hour, int minute, int second) {
  return millisOf(simDay(daysBack, hour, minute, second));
}

void setWorldMadeAt(double seconds) {
  gWorldMadeAt = seconds;
}

double worldMadeAt() {
  const double made = gWorldMadeAt.load();
  return made > 0 ? made : simTime();
}

std::tm worldDay(int daysBack, int hour, int minute, int second) {
  return dayBefore(worldMadeAt(), daysBack, hour, minute, second);
}

std::string worldDayText(int daysBack, const char* pattern) {
  return patterned(worldDay(daysBack), pattern);
}

int64_t worldDayMillis(int daysBack, int hour, int minute, int second) {
  return millisOf(worldDay(daysBack, hour, minute, second));
}

// Past days and today hang on the world's making, days ahead on the current clock, so that they
// stay ahead. With a world made on 1 June and the clock at 10 June, 2 gives 30 May and -2 gives 12
// June.
std::string keptDayText(int daysBack, const char* pattern) {
  return daysBack >= 0 ? worldDayText(daysBack, pattern) : simDayText(daysBack, pattern);
}

std::string relativeDay(int daysBack, const std::string& timeOfDay) {
  return "~" + std::to_string(daysBack) + (timeOfDay.empty() ? "" : " " + timeOfDay);
}

std::string relativeDayText(const std::string& kept) {
  if (kept.size() < 2 || kept.size() > 16 || kept[0] != '~') return kept;
  const size_t space = kept.find(' ');
  const std::string days =
      kept.substr(1, space == std::string::npos ? std::string::npos : space - 1);
  // A minus may only lead the number, so "~-2" is read while "~1-2" and "~-" come back unchanged.
  if (days.empty() || days.find_first_not_of("-0123456789") != std::string::npos ||
      days.find('-', 1) != std::string::npos || days == "-")
    return kept;
  const int daysBack = std::stoi(days);
  return keptDayText(daysBack) + (space == std::string::npos ? "" : kept.substr(space));
}

namespace {

// Every member named so, and every name and value row named so, at any
// depth, made anew by change.
void changeNamedTexts(nlohmann::json& value, std::initializer_list<std::string_view> names,
                      std::string (*change)(const std::string&)) {
  auto named = [&](const std::string& name) {
    for (auto n : names)
      if (n == name) return true;
    return false;
  };
  if (value.is_array()) {
    for (auto& item : value) changeNamedTexts(item, names, change);
    return;
  }
  if (!value.is_object()) return;
  // A row holds its name and its text in two members, so the match by key below would not find it.
  const auto rowName = value.find("rowName");
  const auto rowValue = value.find("rowValue");
  if (rowName != value.end() && rowValue != value.end() && rowName->is_string() &&
      rowValue->is_string() && named(rowName->get<std::string>()))
    *rowValue = change(rowValue->get<std::string>());
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.value().is_string() && named(it.key()))
      it.value() = change(it.value().get<std::string>());
    else if (it.value().is_structured())
      changeNamedTexts(it.value(), names, change);
  }
}

// Noon of a local day, in seconds since 1970.
std::time_t noonOf(std::tm day) {
  day.tm_hour = 12;
  day.tm_min = day.tm_sec = 0;
  // Noon as the local clock shows it, whether or not summer time holds that day.
  day.tm_isdst = -1;
  return std::mktime(&day);
}

}  // namespace

void readKeptDays(nlohmann::json& value, std::initializer_list<std::string_view> names) {
  changeNamedTexts(value, names, relativeDayText);
}

// Replaces each "{~days pattern}" in a text: "{~3 %Y-%m-%d}" with fromDaysBack 2 becomes the date
// 5 days back, in that strftime pattern.
std::string expandKeptDays(const std::string& text, int fromDaysBack) {
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t open = text.find("{~", from);
    const size_t close = open == std::string::npos ? open : text.find('}', open);
    const size_t space = close == std::string::npos ? close : text.find(' ', open);
    // A search that found nothing passes npos on to the next, so this one test covers a missing
    // opening, closing brace or space. The rest of the text is then copied as it stands.
    if (space == std::string::npos || space > close || close - open > 40) {
      out += text.substr(from);
      return out;
    }
    const std::string days = text.substr(open + 2, space - open - 2);
    // Six characters at most keep std::stoi within the range of int.
    const bool number = !days.empty() && days.size() <= 6 && days != "-" &&
                        days.find_first_not_of("-0123456789") == std::string::npos &&
                        days.find('-', 1) == std::string::npos;
    out += text.substr(from, open - from);
    if (number)
      out += keptDayText(std::stoi(days) + fromDaysBack,
                         text.substr(space + 1, close - space - 1).c_str());
    else
      out += text.substr(open, close + 1 - open);
    from = close + 1;
  }
}

std::string keptDay(const std::string& text) {
  int y = 0, m = 0, d = 0;
  if (text.size() < 10 || text.size() > 19 || (text.size() > 10 && text[10] != ' ') ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || text[4] != '-' ||
      text[7] != '-' || m < 1 || m > 12 || d < 1 || d > 31 || y < 1971 || y > 2199)
    return text;
  std::tm day{};
  day.tm_year = y - 1900;
  day.tm_mon = m - 1;
  day.tm_mday = d;
  // Positive for a day before the world's making. With a world made on 10 March, "2026-03-07
  // 09:30" of the same year lies 3 days back and becomes "~3 09:30".
  const double seconds = std::difftime(noonOf(worldDay(0)), noonOf(day));
  // Rounded because a summer time change between the two noons makes the span an hour longer or
  // shorter: 71 hours are 2.96 days and still count as 3.
  const int daysBack = static_cast<int>(std::lround(seconds / 86400));
  return relativeDay(daysBack, text.size() > 11 ? text.substr(11) : "");
}

void keepDays(nlohmann::json& value, std::initializer_list<std::string_view> names) {
  changeNamedTexts(value, names, keptDay);
}

void addClockControl(httplib::Server& server) {
  server.Post("/_sim/clock", [](const httplib::Request& req, httplib::Response& res) {
    auto request = service::parseJson(req.body).value_or(nlohmann::json());
    const auto& advance = service::member(request, "advance");
    const auto& at = service::member(request, "at");
    bool ok = false;
    // A number in "at" wins over "advance", even when setSimClock then refuses it.
    if (at.is_number()) {
      ok = setSimClock(at.get<double>());
    } else if (advance.is_number() && advance.get<double>() >= 0 && advance.get<double>() <= 1e9) {
      // The range is checked before the call because advanceSimClock ignores a bad value without
      // reporting it. An advance of 0 passes and changes nothing, which makes it a way to read the
      // time.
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
