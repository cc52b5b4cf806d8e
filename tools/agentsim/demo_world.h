#pragma once

// The demo world's people and calendar: every person the demo answers name
// has one sex, one birth date, one resident ID number that holds them (the
// region of the person's city, the birth date, a sequence number odd for
// men and even for women, the check digit), one mobile and one city with its
// area code. Ages are counted on the server's clock.

#include <ctime>
#include <string>

namespace agentsim {

struct DemoCity {
  const char* name;        // "北京"
  const char* areaCode;    // "010"
  const char* regionCode;  // the six digits an ID number starts with
};
inline constexpr int kDemoCityCount = 6;
// The cities in the order of the demo addresses: 北京, 上海, 广州, 深圳,
// 杭州, 成都 (index taken modulo the count).
const DemoCity& demoCity(int index);

// An 18-character resident ID number: region, birth date ("yyyy-MM-dd"),
// the sequence number made odd for a man and even for a woman, and its
// check digit.
std::string residentIdNumber(const DemoCity& city, const std::string& birthday, int sequence,
                             bool male);

// A day of the calendar.
struct CivilDay {
  int year = 1970;
  int month = 1;
  int day = 1;
};
CivilDay civilDayOf(const std::tm& parts);
// "yyyy-MM-dd"; no value unless the text is a real day.
bool parseCivilDay(const std::string& text, CivilDay& out);
std::string dayText(const CivilDay& day);
// The same day years later (negative: earlier); 29 February becomes 28
// February in a year without it.
CivilDay yearsLater(const CivilDay& day, int years);
// Days since 1970-01-01.
long daysSinceEpoch(const CivilDay& day);
CivilDay civilDayFrom(long days);

// The server's day today (local time).
CivilDay simToday();
// The day the demo world was made (sim_clock.h).
CivilDay worldMadeDay();
// A stretch of every year, from a first day to a last one (month and day;
// the first before the last, neither 29 February).
struct YearlyDays {
  int firstMonth, firstDay, lastMonth, lastDay;
};
// Days before today of the latest day in the stretch that lies at least
// `atLeast` days before today; or counted so from another day.
int daysBackInto(const YearlyDays& stretch, int atLeast);
int daysBackInto(const YearlyDays& stretch, int atLeast, const CivilDay& from);
// Whole years from a birth date ("yyyy-MM-dd") to today on the server's
// clock; -1 for a text that is not a day.
int ageToday(const std::string& birthday);

// One person of the demo world.
struct DemoPerson {
  const char* name;
  bool male;
  const char* birthday;  // yyyy-MM-dd
  int city;              // demoCity index
  int sequence;          // the ID number's sequence number before its sex
  const char* mobile;
  std::string idNumber() const;
  const char* sexCode() const { return male ? "M" : "F"; }
};

// The people whom the policy, payment, visit and hand-out answers name, by
// name; the first of the cast for a name nobody has.
const DemoPerson& castMember(const std::string& name);

}  // namespace agentsim
