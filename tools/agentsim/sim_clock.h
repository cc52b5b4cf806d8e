#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace agentsim {

// The server's own clock: the wall clock moved on by whatever the control
// endpoint added, so that tests see tokens and codes age without waiting;
// or, once set to a time, a clock that stands at that time and moves only
// when moved on.
double simTime();           // seconds since 1970, with fractions
int64_t simEpochSeconds();  // whole seconds since 1970
int64_t simMillis();        // whole milliseconds since 1970
// Moves the clock on (never back) by seconds.
void advanceSimClock(double seconds);
// Sets the clock to seconds since 1970 (forward or back); from then on it
// stands there until moved on or set again. False for a time out of range
// (before 1971 or after 2200).
bool setSimClock(double seconds);

// The local calendar day that lies days before the clock's day (a negative
// count lies ahead), at the given time of day.
std::tm simDay(int daysBack, int hour = 0, int minute = 0, int second = 0);
// That day in a strftime pattern ("%Y-%m-%d" unless given).
std::string simDayText(int daysBack, const char* pattern = "%Y-%m-%d");
// The day at that time of day, as milliseconds since 1970.
int64_t simDayMillis(int daysBack, int hour, int minute, int second = 0);

// The demo world is dated once, from the clock at its making: its seeded
// records lie so many days before the day it was made and keep their dates
// and numbers as the clock moves on. The database tells the making time
// when it opens (world_made.h); until then it is the clock's time.
void setWorldMadeAt(double seconds);
double worldMadeAt();
// As simDay, simDayText and simDayMillis, counted from the world's making day.
std::tm worldDay(int daysBack, int hour = 0, int minute = 0, int second = 0);
std::string worldDayText(int daysBack, const char* pattern = "%Y-%m-%d");
int64_t worldDayMillis(int daysBack, int hour, int minute, int second = 0);

// A seeded day D days before the world's making day, dated once; a day
// still to come (D negative: an appointment, a deadline, a promotion's end)
// lies that many days ahead of the clock's day, so that the world always
// has them ahead. In a strftime pattern.
std::string keptDayText(int daysBack, const char* pattern = "%Y-%m-%d");
// A seeded day kept as "~D" or "~D HH:MM", which relativeDayText reads as
// keptDayText does ("yyyy-MM-dd" or "yyyy-MM-dd HH:MM"); any other text it
// gives back as it is.
std::string relativeDay(int daysBack, const std::string& timeOfDay = "");
std::string relativeDayText(const std::string& kept);
// The same in an answer made of seeded members: every member named so, and
// every name and value row ({"rowName", "rowValue"}) named so, at any depth.
void readKeptDays(nlohmann::json& value, std::initializer_list<std::string_view> names);
// A seeded text with days in it: each "{~D PATTERN}" becomes the kept day D
// (keptDayText) in that strftime pattern ("{~-9 %-m月%-d日}" nine days
// ahead as "3月19日"); the rest is given back as it is. With fromDaysBack,
// D counts that many days further back.
std::string expandKeptDays(const std::string& text, int fromDaysBack = 0);
// The other way, for a day an older agentsim wrote once: "yyyy-MM-dd" with
// any time after it becomes "~D" with that time, D the days it lies before
// the world's making day; any other text (a kept day too) is given back as it is.
std::string keptDay(const std::string& text);
void keepDays(nlohmann::json& value, std::initializer_list<std::string_view> names);

// POST /_sim/clock {"advance": SECONDS} moves the clock on; {"at": SECONDS}
// sets it. The answer tells the clock's time as {"ok": true, "now": SECONDS}.
void addClockControl(httplib::Server& server);

}  // namespace agentsim
