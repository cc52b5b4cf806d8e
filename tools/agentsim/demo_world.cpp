/*
 * Holds the fixed cast and cities of the demo world and does its calendar arithmetic. An ID number
 * is not stored but built on request from a person's city, birthday, sequence and sex, so it can't
 * disagree with them. Date questions turn calendar days into day counts and back, and take today
 * from the simulation clock unless a day is passed in.
 */
#include "demo_world.h"

#include <cstdio>

#include "customers.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

const DemoCity kCities[kDemoCityCount] = {
    {"北京", "010", "110105"},  {"上海", "021", "310115"},  {"广州", "020", "440106"},
    {"深圳", "0755", "440305"}, {"杭州", "0571", "330106"}, {"成都", "028", "510107"},
};

// The cast of the policy answers: applicants, holders, insured people,
// visited holders and coupon recipients. 王芳 and 陈静 are the applicants
// whose bank accounts the bank knows (their numbers and mobiles on file).
const DemoPerson kCast[] = {
    {"王芳", false, "1985-03-15", 0, 232, "13812345678"},
    {"陈静", false, "1992-01-07", 2, 186, "13912345678"},
    {"李伟", true, "1980-06-21", 0, 15, "13601010021"},
    {"刘洋", true, "1983-01-30", 1, 27, "13700001111"},
    {"张敏", false, "1990-11-05", 4, 42, "13601010043"},
    {"杨帆", true, "1987-08-19", 3, 51, "13601010051"},
    {"赵丽", false, "1978-04-02", 5, 66, "13601010066"},
    {"黄磊", true, "1975-12-12", 2, 73, "13601010073"},
    {"周婷", false, "1991-05-27", 1, 88, "15899990000"},
    {"吴强", true, "1969-09-09", 0, 95, "13601010095"},
    {"徐娜", false, "1993-02-28", 4, 104, "13601010104"},
    {"孙浩", true, "1996-07-16", 3, 111, "13601010111"},
    {"马超", true, "1980-12-01", 5, 125, "13601010125"},
    {"胡雪", false, "1988-02-29", 0, 132, "13601010132"},
    {"郭晨", true, "1984-10-10", 1, 147, "13601010147"},
    {"林涛", true, "1972-03-23", 2, 153, "13601010153"},
    {"李娜", false, "1990-09-09", 0, 162, "13911112222"},
    {"杨磊", true, "1988-12-21", 3, 171, "18688889999"},
    {"赵敏", false, "1992-02-03", 4, 180, "13566667777"},
    {"孙强", true, "1977-06-08", 5, 193, "13233334444"},
    {"孙丽", false, "1986-10-30", 1, 204, "13601010204"},
};

bool leapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  // The month must be 1 to 12, since it indexes the table.
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

}  // namespace

const DemoCity& demoCity(int index) {
  // The second remainder lifts negative indexes into range: -1 gives 5, the last city.
  return kCities[((index % kDemoCityCount) + kDemoCityCount) % kDemoCityCount];
}

std::string residentIdNumber(const DemoCity& city, const std::string& birthday, int sequence,
                             bool male) {
  // Expects a sequence of zero or more. The wrong parity moves up by one: 232 becomes 233 for a
  // man, and 999 wraps to 000 for a woman. So 231 and 232 give women of the same birthday and
  // region the same ID number.
  int order = sequence % 1000;
  if ((order % 2 == 1) != male) order = (order + 1) % 1000;
  std::string first17 = city.regionCode;
  for (char c : birthday)
    if (c != '-') first17 += c;
  char tail[8];
  std::snprintf(tail, sizeof tail, "%03d", order);
  first17 += tail;
  // The check digit is worked out over all 17 characters before it: six of region, eight of date
  // and three of order.
  return first17 + identityCheckDigit(first17);
}

CivilDay civilDayOf(const std::tm& parts) {
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

bool parseCivilDay(const std::string& text, CivilDay& out) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The length refuses "2024-1-5", and the trailing %c refuses "2024-1-015", where a fourth item
  // is read. On failure out is left as it was.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return false;
  // The month is checked first because daysInMonth relies on it.
  if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return false;
  out = {y, m, d};
  return true;
}

std::string dayText(const CivilDay& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
  return text;
}

CivilDay yearsLater(const CivilDay& day, int years) {
  CivilDay out{day.year + years, day.month, day.day};
  if (out.day > daysInMonth(out.year, out.month)) out.day = daysInMonth(out.year, out.month);
  return out;
}

// Days from civil (the proleptic Gregorian calendar).
long daysSinceEpoch(const CivilDay& day) {
  // Years are counted from March, which puts the leap day at the end of the year and keeps it out
  // of the month formula.
  const int y = day.year - (day.month <= 2 ? 1 : 0);
  // Cycles of 400 years have 146,097 days each; the -399 makes negative years round down. For
  // 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, which comes to 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (day.month + (day.month > 2 ? -3 : 9)) + 2) / 5 + day.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDay civilDayFrom(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  // Takes the leap days out before dividing by 365, so the last day of a leap year doesn't spill
  // into the next.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Turns the count from March back into a calendar month: 0 to 9 are March to December, 10 and 11
  // January and February, which belong to the next year.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return {y, m, d};
}

CivilDay simToday() {
  return civilDayOf(simDay(0));
}

CivilDay worldMadeDay() {
  return civilDayOf(worldDay(0));
}

int daysBackInto(const YearlyDays& stretch, int atLeast) {
  return daysBackInto(stretch, atLeast, simToday());
}

int daysBackInto(const YearlyDays& stretch, int atLeast, const CivilDay& from) {
  const long today = daysSinceEpoch(from);
  const CivilDay latest = civilDayFrom(today - atLeast);
  // Month and day as one number compare in calendar order: 15 March is 315.
  const int at = latest.month * 100 + latest.day;
  const int first = stretch.firstMonth * 100 + stretch.firstDay;
  const int last = stretch.lastMonth * 100 + stretch.lastDay;
  if (at >= first && at <= last) return atLeast;
  // The stretch's last day this year when it is over, else last year's.
  const CivilDay end{at > last ? latest.year : latest.year - 1, stretch.lastMonth, stretch.lastDay};
  // For 1 July to 31 August, counted from 10 October with atLeast 5, the latest day is 5 October,
  // past the stretch, so the answer is the 40 days back to 31 August.
  return static_cast<int>(today - daysSinceEpoch(end));
}

int ageToday(const std::string& birthday) {
  CivilDay born;
  if (!parseCivilDay(birthday, born)) return -1;
  const CivilDay today = simToday();
  int age = today.year - born.year;
  // A birthday still to come this year doesn't count yet. Someone born on 29 February turns a year
  // older on 1 March in a common year.
  if (today.month < born.month || (today.month == born.month && today.day < born.day)) --age;
  return age;
}

std::string DemoPerson::idNumber() const {
  return residentIdNumber(demoCity(city), birthday, sequence, male);
}

const DemoPerson& castMember(const std::string& name) {
  // Compares text, not pointers; the reference returned is to static data and stays valid.
  for (const auto& person : kCast)
    if (name == person.name) return person;
  return kCast[0];
}

}  // namespace agentsim
