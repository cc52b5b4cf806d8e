// agentsim's demo world read whole, by every reading service code for each
// demo agent, under clocks in other months and years (a leap day, a year's
// last minute, a clock moved on by weeks). One world serves the suite: it is
// made at the first clock and read there, then the clock is moved back and
// forth and the world read again under each, so that a table dated once when
// the world was made shows. Under every clock: an ID number agrees with the
// sex, birth date and age beside it, and a home phone and an ID number with
// the city of the address; nothing past is dated after today; states agree
// with their dates, and a running policy is next due ahead within a year;
// each count and sum equals its rows; one person has one mobile; a favourite
// is dated alike wherever it is shown; an address is a web address; lists
// come newest first, sequences keep their order and news and messages of a
// season are dated in it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "sim_suite.h"

namespace simtest {
namespace {

using nlohmann::json;

struct WalkClock {
  const char* name;
  const char* start;   // local "yyyy-MM-ddTHH:mm:ss" the server's clock stands at
  double movedOn = 0;  // seconds the clock is moved on after the world was made
};

std::ostream& operator<<(std::ostream& out, const WalkClock& clock) {
  return out << clock.name;
}

time_t localSeconds(const char* text) {
  std::tm parts{};
  parts.tm_isdst = -1;
  strptime(text, "%Y-%m-%dT%H:%M:%S", &parts);
  return std::mktime(&parts);
}

std::string localText(time_t t, const char* pattern) {
  std::tm parts{};
  localtime_r(&t, &parts);
  char text[40];
  std::strftime(text, sizeof text, pattern, &parts);
  return text;
}

constexpr long kNoDay = -10000000;

// Days since 1970 of "yyyy-MM-dd" (kNoDay when it is not a real day).
long dayNumber(const std::string& text) {
  int y = 0, m = 0, d = 0;
  if (text.size() < 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) return kNoDay;
  static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m < 1 || m > 12 || d < 1 || d > lengths[m - 1] + (m == 2 && leap ? 1 : 0)) return kNoDay;
  const int yy = y - (m <= 2 ? 1 : 0);
  const long era = (yy >= 0 ? yy : yy - 399) / 400;
  const long yoe = yy - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// Whole years from a birth date to a day.
int yearsBetween(const std::string& born, const std::string& today) {
  int age = std::stoi(today.substr(0, 4)) - std::stoi(born.substr(0, 4));
  if (today.substr(5, 5) < born.substr(5, 5)) --age;
  return age;
}

std::string text(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number()) return std::to_string(value.get<double>());
  return {};
}

int64_t fen(const json& value) {
  const std::string t = text(value);
  return t.empty() ? 0 : std::llround(std::stod(t) * 100);
}

// Keys whose dates may lie ahead: ends, dues and deadlines, and the
// appointments and visits still to come (whose states the walk checks).
const std::set<std::string> kDatesAhead = {"endDate",       "endTime",    "payDueDate", "dueTime",
                                           "replyDeadline", "answerTime", "visitDate",  "截止日期",
                                           "应缴日期",      "end_date"};

// One answer the walk read, named by agent, code and body.
struct Read {
  std::string where;
  json body;
  json answer;
};

// The clocks the world is read under, in turn; the world is made at the
// first, and dated from it once. The later ones move the clock on by years,
// across a new year's midnight, and on by weeks from where it was set; a
// clock is never set before the world was made.
const WalkClock kClocks[] = {
    {"MidYearTwoYearsBack", "2024-07-15T14:00:00"},
    {"YearsLastMinute", "2026-12-31T23:59:00"},
    {"NewYearsMorning", "2027-01-01T00:00:30"},
    {"MovedOnFortyDays", "2027-05-20T09:30:00", 40 * 86400.0},
    {"LeapDay", "2028-02-29T10:15:00"},
};

class DemoWorldWalk : public ::testing::TestWithParam<WalkClock> {
 protected:
  static void SetUpTestSuite() { sim_ = testenv::AgentSim::start({"--clock", kClocks[0].start}); }
  static void TearDownTestSuite() { sim_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(sim_) << "agentsim did not start";
    const WalkClock& clock = GetParam();
    ASSERT_TRUE(sim_->setClock(static_cast<double>(localSeconds(clock.start))));
    if (clock.movedOn > 0) ASSERT_TRUE(sim_->advanceClock(clock.movedOn));
    const time_t now = localSeconds(clock.start) + static_cast<time_t>(clock.movedOn);
    now_ = localText(now, "%Y-%m-%d %H:%M:%S");
    today_ = now_.substr(0, 10);
    nowMillis_ = static_cast<int64_t>(now) * 1000;
  }

  json ask(const DemoCaller& who, const std::string& code, json body) {
    auto& session = sessions_[who.userId];
    if (session.appToken.empty()) {
      auto made = authenticate(sim_->mainUrl(), {{"factoryOwner", "apple"},
                                                 {"deviceNo", std::string("W-") + who.userName}});
      if (made && signIn(sim_->mainUrl(), *made, who.userName, who.password) == 200)
        session = *made;
    }
    body["userId"] = who.userId;
    body["password"] = who.password;
    auto answer = exchange(sim_->mainUrl(), code, body, session).answer.value_or(nullptr);
    reads_.push_back({std::string(who.userName) + " " + code + " " + body.dump(), body, answer});
    return answer;
  }

  // Every page of a paged list: the rows, and each page's total checked
  // against them.
  json allPages(const DemoCaller& who, const std::string& code, json body, const char* pageKey,
                const char* listKey) {
    json rows = json::array();
    int64_t total = -1;
    for (int page = 1; page <= 40; ++page) {
      body[pageKey] = std::to_string(page);
      const json answer = ask(who, code, body);
      if (!answer.is_object() || !answer.contains(listKey) || answer[listKey].empty()) break;
      if (answer.contains("totalCount")) total = std::stoll(text(answer["totalCount"]));
      for (const auto& row : answer[listKey]) rows.push_back(row);
    }
    if (total >= 0)
      EXPECT_EQ(static_cast<int64_t>(rows.size()), total)
          << who.userName << " " << code << ": the total is the rows'";
    return rows;
  }

  // A policy's detail groups: "5049" for its source, else "5050".
  void policyDetail(const DemoCaller& who, const json& policyCode) {
    const json first = ask(who, "5049", {{"policyCode", policyCode}});
    if (first.value("code", json(0)) == 200) return;
    reads_.pop_back();
    ask(who, "5050", {{"policyCode", policyCode}});
  }

  // The detail of each policy a policy list names.
  void policyDetails(const DemoCaller& who, const json& answer) {
    const json* list = nullptr;
    if (answer.contains("policyListResponseVO"))
      list = &answer["policyListResponseVO"]["policyList"];
    else if (answer.contains("policyList"))
      list = &answer["policyList"];
    if (!list || !list->is_array()) return;
    for (const auto& policy : *list) policyDetail(who, policy["policyCode"]);
  }

  void walkAgent(const DemoCaller& who);
  void checkEveryRead();
  void checkOrderAndSeasons();

  static inline std::unique_ptr<testenv::AgentSim> sim_;
  std::map<std::string, Session> sessions_;
  std::vector<Read> reads_;
  // What the checks looked at: ID numbers, dates, people with a mobile.
  size_t ids_ = 0, dates_ = 0, people_ = 0, runningDues_ = 0;
  std::string now_;    // "yyyy-MM-dd HH:mm:ss"
  std::string today_;  // "yyyy-MM-dd"
  int64_t nowMillis_ = 0;
};

void DemoWorldWalk::walkAgent(const DemoCaller& who) {
  const json info = ask(who, "5002", {});
  const std::string agentCode = text(info["agentVO"]["agentCode"]);
  for (const char* code : {"5065", "5091", "5017", "5034", "5019", "5042", "5080", "5098", "5074",
                           "5075", "5089", "5016"})
    ask(who, code, {});
  for (const char* type : {"001", "006", "007", "008"}) ask(who, "5035", {{"messageTypeId", type}});
  ask(who, "5095", {{"month", nullptr}});

  // Policies and their payments, own and associated.
  for (const char* own : {"1", "0"})
    for (const auto& row : allPages(who, "5066", {{"agentCode", agentCode}, {"isPerson", own}},
                                    "pageNO", "paymentList")) {
      ask(who, "5064", {{"policyCode", row["policyCode"]}});
      policyDetail(who, row["policyCode"]);
    }
  // Applications under underwriting with their problem items.
  for (const char* own : {"1", "0"})
    for (const auto& row : allPages(who, "5058",
                                    {{"userAgentCode", agentCode},
                                     {"isPersonal", own},
                                     {"startDate", ""},
                                     {"endDate", ""}},
                                    "pageNo", "acceptProgressList")) {
      ask(who, "5059", {{"sendCode", row["sendCode"]}});
      const json items = ask(who, "5067", {{"sendCode", row["sendCode"]}});
      if (items.is_object() && items.contains("problemList"))
        for (const auto& item : items["problemList"])
          ask(who, "5068", {{"sendCode", row["sendCode"]}, {"itemId", item["itemId"]}});
    }
  // Applications by processing status.
  for (int type = 1; type <= 5; ++type) {
    const json list = ask(who, "5082", {{"typeId", std::to_string(type)}});
    for (const auto& key : {"list", "insuranceList", "policyList"})
      if (list.is_object() && list.contains(key))
        for (const auto& row : list[key]) ask(who, "5083", {{"policyId", row["policyId"]}});
  }
  // Return visits and the bookings for them.
  for (const char* surname :
       {"王", "李", "陈", "刘", "张", "杨", "赵", "黄", "周", "吴", "徐", "孙", "马", "胡", "郭"})
    ask(who, "5060", {{"inputStr", surname}});
  for (const auto& booking : allPages(who, "5062", {}, "pageNo", "appAnswerList"))
    ask(who, "5060", {{"inputStr", booking["policyCode"]}});
  // Customers and what they hold.
  for (const char* kind : {"5074", "5089"}) {
    const json list = ask(who, kind, {});
    if (!list.is_object() || !list.contains("customerList")) continue;
    for (const auto& c : list["customerList"]) {
      ask(who, "5096",
          {{"customerId", c["customerId"]}, {"isKaiMen", kind == std::string("5089") ? "1" : "0"}});
      policyDetails(who, ask(who, "5097",
                             {{"realName", c["realName"]},
                              {"certiType", text(c.value("certiType", json("1")))},
                              {"certiCode", c.value("certiCode", "")}}));
    }
  }
  const json prospects = ask(who, "5075", {});
  if (prospects.is_object() && prospects.contains("customerList"))
    for (const auto& c : prospects["customerList"])
      ask(who, "5076", {{"customerId", c["customerId"]}});
  for (const char* code : {"5008", "5052"})
    for (const auto& person : allPages(who, code, {}, "pageNo", "customerList")) {
      policyDetails(who, ask(who, code == std::string("5008") ? "5004" : "5053",
                             {{"customerId", person["userId"]}}));
      allPages(who, "5025", {{"customerId", person["userId"]}}, "pageNo", "productList");
    }
  // Coupons and hand-outs, orders.
  for (const char* code : {"5028", "5029"}) allPages(who, code, {{"type", ""}}, "pageNo", "list");
  allPages(who, "5033", {{"couponConfigId", "10004"}}, "pageNo", "orderList");
  // Problem cases of every status.
  for (int status = 2; status <= 6; ++status)
    ask(who, "5071", {{"problemStatus", std::to_string(status)}, {"noticeCode", ""}});
  // Messages, the library and the news.
  for (const char* type : {"002", "003", "004", "005", "006", "007", "008", "009"})
    allPages(who, "5036", {{"messageType", type}}, "pageNo", "messageList");
  allPages(who, "5037", {}, "pageNo", "messageList");
  for (const char* docs : {"2101", "2102", "2103", "2201", "23", "24"})
    for (const auto& doc : allPages(who, "5054", {{"docsType", docs}}, "pageNo", "docsList"))
      ask(who, "5055", {{"docsId", doc["docsId"]}});
  allPages(who, "5057", {}, "pageNo", "docsList");
  allPages(who, "5048", {}, "pageNo", "videoList");
  for (const char* type : {"50", "51", "52", "53", "54"})
    allPages(who, "5087", {{"type", type}}, "pageNo", "informationNewVO");
  // Commission: the payouts of this year and last, each month's rows.
  const int year = std::stoi(today_.substr(0, 4));
  for (int y : {year - 1, year}) {
    ask(who, "5090", {{"year", std::to_string(y)}});
    for (int month = 1; month <= 12; ++month) {
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02d", y, month);
      ask(who, "5051", {{"agentId", who.userId}, {"month", text}});
    }
  }
  // Products and who viewed them.
  for (const char* product : {"1001", "1201"}) {
    ask(who, "5013", {{"productId", product}, {"pageNo", "1"}});
    ask(who, "5027", {{"productId", product}});
  }
}

// Calls check on every object inside value, with the key it was found under.
void eachObject(const json& value, const std::string& key,
                const std::function<void(const json&, const std::string&)>& check) {
  if (value.is_object()) {
    check(value, key);
    for (auto it = value.begin(); it != value.end(); ++it) eachObject(it.value(), it.key(), check);
  } else if (value.is_array()) {
    for (const auto& item : value) eachObject(item, key, check);
  }
}

// A group of name and value rows as one object of its names.
json rowsAsObject(const json& rows) {
  json out = json::object();
  for (const auto& row : rows)
    if (row.is_object() && row.contains("rowName"))
      out[text(row["rowName"])] = row.value("rowValue", json(""));
  return out;
}

const std::regex kDay(R"(^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}(:\d{2})?)?$)");

// The demo cities: an address in one has its area code and its ID numbers
// their region.
struct City {
  const char* name;
  const char* areaCode;
  const char* region;  // the first four digits of an ID number
};
const City kCities[] = {{"北京", "010", "1101"},  {"上海", "021", "3101"},
                        {"广州", "020", "4401"},  {"深圳", "0755", "4403"},
                        {"杭州", "0571", "3301"}, {"成都", "028", "5101"}};

void DemoWorldWalk::checkEveryRead() {
  std::map<std::string, std::string> mobiles;  // person -> mobile
  std::map<std::string, std::string> mobileSeen;
  for (const auto& read : reads_) {
    SCOPED_TRACE(read.where);
    ASSERT_TRUE(read.answer.is_object()) << "no answer";
    EXPECT_EQ(text(read.answer.value("code", json(""))), "200") << read.answer.dump();
    eachObject(read.answer, "", [&](const json& raw, const std::string&) {
      // A name and value row is read with its group: a detail's "rows", a
      // problem case's "infoRowVOs".
      if (raw.contains("rowName")) return;
      json object = raw;
      for (const char* rowsKey : {"rows", "infoRowVOs"})
        if (raw.contains(rowsKey) && raw[rowsKey].is_array())
          object.update(rowsAsObject(raw[rowsKey]));
      auto member = [&](std::initializer_list<const char*> keys) -> std::string {
        for (const char* k : keys)
          if (object.contains(k)) return text(object[k]);
        return {};
      };
      // Dates: real days, and none that is past dated after today.
      for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string value = text(it.value());
        if (it.value().is_string() && std::regex_match(value, kDay)) {
          ++dates_;
          EXPECT_NE(dayNumber(value), kNoDay) << it.key() << " " << value << " is no day";
          if (!kDatesAhead.count(it.key()))
            EXPECT_LE(value, now_.substr(0, value.size()))
                << it.key() << " " << value << " lies after " << now_;
        }
        // An address the world gives is a web address or a path on the
        // server, not a local file or a script (those are fault switches'
        // and tests').
        if (it.value().is_string() && !value.empty() &&
            (it.key().ends_with("Url") || it.key().ends_with("url")))
          EXPECT_TRUE(value.starts_with("http://") || value.starts_with("https://") ||
                      (value.starts_with("/") && !value.starts_with("//")))
              << it.key() << " " << value << " is no web address";
        const bool millisKey = it.key().ends_with("Time") || it.key().ends_with("Date");
        if (millisKey && !kDatesAhead.count(it.key()) && value.size() == 13 &&
            value.find_first_not_of("0123456789") == std::string::npos)
          EXPECT_LE(std::stoll(value), nowMillis_) << it.key() << " lies after " << now_;
      }
      // An ID number holds the birth date, sex and age beside it.
      const std::string id = member({"certiCode", "证件号码"});
      if (id.size() == 18 && id.find_first_not_of("0123456789") >= 17 &&
          std::string("0123456789X").find(id[17]) != std::string::npos) {
        ++ids_;
        static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
        int sum = 0;
        for (int i = 0; i < 17; ++i) sum += (id[i] - '0') * weights[i];
        EXPECT_EQ(id[17], "10X98765432"[sum % 11]) << id << ": its check digit";
        const std::string born = id.substr(6, 4) + "-" + id.substr(10, 2) + "-" + id.substr(12, 2);
        EXPECT_NE(dayNumber(born), kNoDay) << id;
        EXPECT_LE(born, today_) << id;
        std::string birthday = member({"birthday", "出生日期"});
        // A birth date in milliseconds is midnight UTC of the day.
        if (object.contains("birthday") && object["birthday"].is_number_integer()) {
          const time_t born = object["birthday"].get<int64_t>() / 1000;
          std::tm parts{};
          gmtime_r(&born, &parts);
          char day[16];
          std::strftime(day, sizeof day, "%Y-%m-%d", &parts);
          birthday = day;
        }
        if (!birthday.empty()) EXPECT_EQ(birthday, born) << id;
        const std::string sex = member({"gender", "sex", "性别"});
        if (!sex.empty())
          EXPECT_EQ(sex == "M" || sex == "男" || sex == "1", (id[16] - '0') % 2 == 1)
              << id << " against " << sex;
        const std::string age = member({"age", "年龄"});
        if (!age.empty() && dayNumber(born) != kNoDay)
          EXPECT_EQ(age, std::to_string(yearsBetween(born, today_))) << id;
      } else if (object.contains("birthday") && object.contains("age")) {
        EXPECT_EQ(text(object["age"]),
                  std::to_string(yearsBetween(text(object["birthday"]), today_)))
            << object.dump();
      }
      // A home phone and an ID number belong to the city of the address.
      const std::string address = member({"address"});
      for (const City& city : kCities) {
        if (!address.starts_with(city.name)) continue;
        const std::string phone = member({"contectTel"});
        if (!phone.empty())
          EXPECT_TRUE(phone.starts_with(std::string(city.areaCode) + "-"))
              << phone << " in " << address;
        if (id.size() == 18) EXPECT_TRUE(id.starts_with(city.region)) << id << " in " << address;
      }
      // One person, one mobile: a person named by ID number, else by name
      // and birth date, else by name.
      const std::string name = member({"realName", "sendToName", "name"});
      std::string mobile = member({"mobile", "sendToPhone", "userName", "mobileTel"});
      if (!name.empty() && mobile.size() == 11 && mobile[0] == '1' &&
          mobile.find_first_not_of("0123456789") == std::string::npos) {
        const std::string birthday = member({"birthday"});
        const std::string person =
            !id.empty() ? id : (!birthday.empty() ? name + " " + birthday : name);
        ++people_;
        auto [at, fresh] = mobiles.emplace(person, mobile);
        if (fresh) mobileSeen[person] = read.where;
        EXPECT_EQ(at->second, mobile) << person << " has another mobile in " << mobileSeen[person];
      }
      // Paid by transfer from a bank: its account number, digits (a
      // passbook's with a dash); paid in cash: none.
      if (member({"payMode"}) == "银行转账" && !member({"bankName"}).empty()) {
        const std::string account = member({"bankAccount"});
        EXPECT_FALSE(account.empty()) << object.dump();
        EXPECT_EQ(account.find_first_not_of("0123456789-"), std::string::npos) << object.dump();
      }
      if (member({"payMode"}) == "现金") EXPECT_EQ(member({"bankAccount"}), "") << object.dump();
      // States against their dates.
      const std::string payState = member({"payState", "缴费状态"});
      const long due = dayNumber(member({"payDueDate", "应缴日期"}));
      const long today = dayNumber(today_);
      if (due != kNoDay && payState == "待缴费") EXPECT_GE(due, today) << object.dump();
      if (due != kNoDay && payState == "宽限期") {
        EXPECT_LT(due, today) << object.dump();
        EXPECT_GE(due + 60, today) << "grace of sixty days: " << object.dump();
      }
      if (due != kNoDay && payState == "已缴费") {
        EXPECT_GT(due, today) << "the next due date lies ahead: " << object.dump();
        if (object.contains("list")) {
          bool paidThisYear = false;
          for (const auto& paid : object["list"]) {
            const long day = dayNumber(text(paid.value("payDueDate", json(""))));
            const long payDay = dayNumber(text(paid.value("payDate", json(""))));
            EXPECT_LE(payDay, today) << "a payment made ahead: " << paid.dump();
            paidThisYear = paidThisYear || (day > due - 367 && day <= today);
          }
          EXPECT_TRUE(paidThisYear) << "paid, with no payment for the year: " << object.dump();
        }
      }
      // A policy in force is next due on its coming anniversary: ahead, and
      // within a year.
      if (due != kNoDay && (payState == "有效" || payState == "缴费中")) {
        ++runningDues_;
        EXPECT_GE(due, today) << "a running policy's next due date lies ahead: " << object.dump();
        EXPECT_LE(due, today + 366) << "its next due date, not a later one: " << object.dump();
      }
      if (object.contains("isHandler") && object.contains("answerTime")) {
        const std::string at = text(object["answerTime"]);
        if (text(object["isHandler"]) == "Y")
          EXPECT_LE(at, now_.substr(0, at.size())) << "handled ahead: " << object.dump();
        else
          EXPECT_GT(at, now_.substr(0, at.size())) << "still to come, yet past: " << object.dump();
      }
      if (object.contains("visitDate") && object.contains("state")) {
        const std::string day = text(object["visitDate"]);
        if (text(object["state"]) == "待回访")
          EXPECT_GE(day, today_) << object.dump();
        else
          EXPECT_LE(day, today_) << object.dump();
      }
      // A policy has ended, or still runs, as its end says; its number holds
      // the year it took effect.
      if (object.contains("validateDate") && object.contains("endDate") &&
          object.contains("stateDesc")) {
        const int64_t end = std::stoll(text(object["endDate"]));
        if (text(object["stateDesc"]) == "已终止")
          EXPECT_LE(end, nowMillis_) << object.dump();
        else
          EXPECT_GT(end, nowMillis_) << object.dump();
        const time_t since = std::stoll(text(object["validateDate"])) / 1000;
        EXPECT_TRUE(member({"policyCode"}).starts_with("P" + localText(since, "%Y")))
            << object.dump();
      }
      // A policy number a message names holds a day gone by.
      if (object.contains("content") && object["content"].is_string()) {
        static const std::regex kNumberDay(R"(P(\d{4})(\d{2})(\d{2})\d{5})");
        const std::string content = object["content"];
        for (std::sregex_iterator it(content.begin(), content.end(), kNumberDay), end; it != end;
             ++it) {
          const std::string day = (*it)[1].str() + "-" + (*it)[2].str() + "-" + (*it)[3].str();
          ++dates_;
          EXPECT_NE(dayNumber(day), kNoDay) << content;
          EXPECT_LE(day, today_) << content;
        }
      }
      // A pre-collected application's number holds the day it was made.
      if (member({"sendCode"}).starts_with("YS") && object.contains("time")) {
        std::string day = text(object["time"]).substr(0, 10);
        std::erase(day, '-');
        EXPECT_EQ(member({"sendCode"}).substr(2, 8), day) << object.dump();
      }
      // An application awaiting payment is due ahead; one underwritten was
      // due before.
      if (object.contains("dueTime") && object.contains("state")) {
        const std::string due = text(object["dueTime"]), state = text(object["state"]);
        if (state == "待缴费") EXPECT_GE(due, today_) << object.dump();
        if (state == "已承保") EXPECT_LE(due, today_) << object.dump();
      }
      // An application is accepted after it was made; a problem item's
      // answer is due after it was raised.
      if (object.contains("acceptStatus") && text(object["acceptStatus"]) == "已承保") {
        EXPECT_NE(dayNumber(member({"acceptDate"})), kNoDay) << object.dump();
        EXPECT_GE(member({"acceptDate"}), member({"applyDate"})) << object.dump();
      }
      if (object.contains("issueDate") && object.contains("replyDeadline"))
        EXPECT_GE(text(object["replyDeadline"]), text(object["issueDate"])) << object.dump();
      // A notice still awaiting its answer has its deadline ahead.
      if (object.contains("截止日期") && member({"policyState"}).starts_with("待"))
        EXPECT_GE(text(object["截止日期"]), today_) << object.dump();
      // A promotion listed still runs.
      if (object.contains("promotionsId") && object.contains("endDate"))
        EXPECT_GE(text(object["endDate"]), today_) << object.dump();
      if (object.contains("sendTime") && object.contains("endTime") &&
          !object.contains("activationTime"))
        EXPECT_GT(object["endTime"].get<int64_t>(), nowMillis_)
            << "a hand-out not taken up has ended: " << object.dump();
      if (object.contains("activationTime"))
        EXPECT_GE(object["activationTime"].get<int64_t>(), object["sendTime"].get<int64_t>());
      // Sums: what is paid is what is payable less the taxes.
      if (object.contains("实发佣金"))
        EXPECT_EQ(fen(object["实发佣金"]),
                  fen(object["应发佣金"]) - fen(object["个人所得税"]) - fen(object["营业税及附加"]))
            << object.dump();
      if (object.contains("actualSal"))
        EXPECT_EQ(fen(object["actualSal"]), fen(object["planSal"]) - fen(object["tax"]) -
                                                fen(object["salesTax"]) - fen(object["cityTax"]))
            << object.dump();
    });
  }
}

// Words that name a season, and the months a text that has one is dated in
// (with any day it names as "M月D日").
struct SeasonWord {
  const char* word;
  std::set<int> months;
};
const SeasonWord kSeasonWords[] = {
    {"春季", {3, 4, 5}},    {"夏季", {6, 7, 8}},  {"秋季", {9, 10, 11}}, {"金秋", {9, 10, 11}},
    {"秋冬", {10, 11, 12}}, {"冬季", {12, 1, 2}}, {"新年", {12, 1, 2}},
};

// Lists come newest first: a message list by its push times, a news list by
// its release days, across their pages. News of a season, and a message,
// are dated in the season they name. The New Year campaign's news keeps its
// order: kicked off first, its first week reported a week or more later,
// its count-down to the end after that; it is the campaign of the latest 2
// January up to today, as far as it has come (never last year's while this
// year's runs).
void DemoWorldWalk::checkOrderAndSeasons() {
  std::map<std::string, std::vector<json>> lists;  // agent, code and type -> rows in order
  for (const auto& read : reads_) {
    const std::string code = read.where.substr(read.where.find(' ') + 1, 4);
    const std::string agent = read.where.substr(0, read.where.find(' '));
    const char* listKey = code == "5036" ? "messageList" : code == "5087" ? "informationNewVO" : "";
    if (!*listKey || !read.answer.is_object()) continue;
    const std::string key =
        agent + " " + code + " " +
        text(read.body.value(code == "5036" ? "messageType" : "type", json("")));
    for (const auto& row : read.answer.value(listKey, json::array())) lists[key].push_back(row);
  }
  size_t seasonal = 0, ordered = 0;
  for (const auto& [key, rows] : lists) {
    SCOPED_TRACE(key);
    const char* dateKey = key.find(" 5036 ") != std::string::npos ? "pushTime" : "releaseTime";
    for (size_t i = 1; i < rows.size(); ++i, ++ordered)
      EXPECT_GE(text(rows[i - 1][dateKey]), text(rows[i][dateKey]))
          << "newest first: " << rows[i - 1].dump() << " above " << rows[i].dump();
    for (const auto& row : rows) {
      const std::string date = text(row[dateKey]);
      const std::string words = text(row.value("title", json(""))) +
                                text(row.value("summary", json(""))) +
                                text(row.value("content", json("")));
      std::vector<int> months = {date.size() >= 7 ? std::stoi(date.substr(5, 2)) : 0};
      static const std::regex kNamedDay(R"((\d{1,2})月(\d{1,2})日)");
      for (std::sregex_iterator it(words.begin(), words.end(), kNamedDay), end; it != end; ++it)
        months.push_back(std::stoi((*it)[1].str()));
      for (const auto& season : kSeasonWords) {
        if (words.find(season.word) == std::string::npos) continue;
        ++seasonal;
        for (int month : months)
          EXPECT_TRUE(season.months.count(month))
              << season.word << " dated in month " << month << ": " << row.dump();
      }
    }
    if (!key.ends_with(" 5087 50")) continue;
    std::map<std::string, long> campaign;  // step -> day
    for (const auto& row : rows)
      for (const char* step : {"启动", "首周", "收官"})
        if ((text(row["title"]) + text(row["summary"])).find(step) != std::string::npos)
          campaign[step] = dayNumber(text(row["releaseTime"]));
    ASSERT_TRUE(campaign.count("启动")) << "the kick-off";
    const int year = std::stoi(today_.substr(0, 4)) - (today_.substr(5) < "01-02" ? 1 : 0);
    EXPECT_EQ(campaign["启动"], dayNumber(std::to_string(year) + "-01-02"))
        << "the latest campaign kicked off";
    if (campaign.count("首周"))
      EXPECT_GE(campaign["首周"], campaign["启动"] + 7) << "the first week reported after a week";
    if (campaign.count("收官")) {
      EXPECT_TRUE(campaign.count("首周")) << "the count-down after the first week";
      EXPECT_GT(campaign["收官"], campaign["首周"]) << "the count-down after the first week";
    }
  }
  EXPECT_GT(seasonal, 8u) << "the walk read news and messages of a season";
  EXPECT_GT(ordered, 100u);
}

// The reads of one code and agent.
std::vector<json> readsOf(const std::vector<Read>& reads, const std::string& prefix) {
  std::vector<json> out;
  for (const auto& read : reads)
    if (read.where.starts_with(prefix)) out.push_back(read.answer);
  return out;
}

TEST_P(DemoWorldWalk, EveryAnswerAgreesWithTheWorldAndItsClock) {
  for (const auto& who : {kAgent01, kAgent02, kAgent03, kAgent04}) {
    SCOPED_TRACE(who.userName);
    walkAgent(who);
  }
  checkEveryRead();
  checkOrderAndSeasons();
  // The walk read the world, not a wall of refusals.
  EXPECT_GT(reads_.size(), 400u);
  EXPECT_GT(ids_, 200u);
  EXPECT_GT(dates_, 1000u);
  EXPECT_GT(people_, 200u);
  EXPECT_GT(runningDues_, 10u) << "the running policies' due dates were read";

  for (const auto& who : {kAgent01, kAgent02, kAgent03, kAgent04}) {
    SCOPED_TRACE(who.userName);
    const std::string agent = std::string(who.userName) + " ";
    // The wallet's given counts are its hand-outs'.
    std::map<std::string, int64_t> given, handedOut;
    for (const auto& wallet : readsOf(reads_, agent + "5017 "))
      for (const auto& group : wallet.value("couponGroups", json::array()))
        for (const auto& kind : group["couponGroup"])
          given[text(group["couponType"])] += std::stoll(text(kind["sentCount"]));
    for (const char* code : {"5028 ", "5029 "})
      for (const auto& page : readsOf(reads_, agent + code))
        for (const auto& row : page.value("list", json::array()))
          ++handedOut[text(row["category"])];
    for (auto it = given.begin(); it != given.end();)
      it = it->second == 0 ? given.erase(it) : std::next(it);
    EXPECT_EQ(given, handedOut) << "已赠送 by type against the hand-out records";

    // A favourite is dated alike in the customer's favourites (收藏日期)
    // and in the product's list of those who keep it; her last view of it
    // is not before.
    std::map<std::pair<std::string, std::string>, std::string> collected;
    for (const auto& read : reads_)
      if (read.where.starts_with(agent + "5025 "))
        for (const auto& product : read.answer.value("productList", json::array()))
          collected[{text(read.body["customerId"]), text(product["id"])}] =
              text(product["collectedTime"]);
    for (const auto& read : reads_) {
      const bool keepers = read.where.starts_with(agent + "5027 ");
      if (!keepers && !read.where.starts_with(agent + "5013 ")) continue;
      for (const auto& record :
           read.answer.value(keepers ? "recordVOs" : "userViewList", json::array())) {
        const auto kept = collected.find({text(record["userId"]), text(read.body["productId"])});
        if (kept == collected.end()) {
          EXPECT_FALSE(keepers) << "kept, yet not among her favourites: " << record.dump();
          continue;
        }
        const std::string viewed = text(record["viewTime"]);
        if (keepers)
          EXPECT_EQ(viewed.substr(0, 10), kept->second.substr(0, 10)) << record.dump();
        else
          EXPECT_GE(viewed, kept->second) << record.dump();
      }
    }

    // A booking handled as confirmed belongs to a visit that succeeded.
    std::map<std::string, std::string> visitState;
    for (const auto& results : readsOf(reads_, agent + "5060 "))
      for (const auto& visit : results.value("resultList", json::array()))
        visitState[text(visit["policyCode"])] = text(visit["state"]);
    for (const auto& page : readsOf(reads_, agent + "5062 "))
      for (const auto& booking : page.value("appAnswerList", json::array())) {
        const auto state = visitState.find(text(booking["policyCode"]));
        if (state != visitState.end() && state->second == "回访不成功")
          EXPECT_EQ(text(booking["feedback"]).find("无误"), std::string::npos)
              << "confirmed under a failed visit: " << booking.dump();
      }
  }
}

// The control endpoint sets the clock to a time, where it stands, and
// refuses a time it cannot stand at; the dates read from it follow.
TEST(DemoWorldClock, TheClockIsSetToATimeAndStandsThere) {
  auto sim = testenv::AgentSim::start({"--clock", "2027-03-01T08:00:00"});
  ASSERT_TRUE(sim) << "agentsim did not start";
  httplib::Client client("127.0.0.1", sim->port());
  auto post = [&](const json& body) {
    auto res = client.Post("/_sim/clock", body.dump(), "application/json");
    return res ? std::pair{res->status, json::parse(res->body, nullptr, false)}
               : std::pair{0, json()};
  };
  const double leapDay = static_cast<double>(localSeconds("2028-02-29T10:00:00"));
  auto [status, answer] = post({{"at", leapDay}});
  ASSERT_EQ(status, 200);
  EXPECT_EQ(answer["now"], leapDay);
  EXPECT_EQ(post({{"advance", 0}}).second["now"], leapDay) << "it stands";
  for (const json& bad : {json{{"at", "2028-02-29"}}, json{{"at", -5}}, json{{"at", 1e12}},
                          json{{"advance", -1}}, json::object()})
    EXPECT_EQ(post(bad).first, 400) << bad.dump();
  EXPECT_EQ(post({{"advance", 0}}).second["now"], leapDay) << "a refusal moves nothing";
  // A payment's due date is read on the clock set.
  auto session = authenticate(sim->mainUrl(), {{"factoryOwner", "apple"}, {"deviceNo", "W-clock"}});
  ASSERT_TRUE(session);
  ASSERT_EQ(signIn(sim->mainUrl(), *session, "agent01", "123456"), 200);
  const json info =
      exchange(sim->mainUrl(), "5002", {{"userId", "1024"}, {"password", "123456"}}, *session)
          .answer.value_or(nullptr);
  const json list = exchange(sim->mainUrl(), "5066",
                             {{"userId", "1024"},
                              {"password", "123456"},
                              {"agentCode", info["agentVO"]["agentCode"]},
                              {"isPerson", "1"},
                              {"pageNO", "1"}},
                             *session)
                        .answer.value_or(nullptr);
  ASSERT_FALSE(list["paymentList"].empty()) << list.dump();
  size_t awaiting = 0;
  for (const auto& row : list["paymentList"])
    if (row["payState"] == "待缴费") {
      ++awaiting;
      EXPECT_GE(text(row["payDueDate"]), std::string("2028-02-29")) << row.dump();
    }
  EXPECT_GT(awaiting, 0u);
}

// An agentsim of a test's own, its clock standing at a time from its
// start (its world made then), with agent01 signed in on a device.
class OwnSim {
 public:
  OwnSim(const char* at, const char* device) : sim_(testenv::AgentSim::start({"--clock", at})) {
    if (!sim_) return;
    session_ = authenticate(sim_->mainUrl(), {{"factoryOwner", "apple"}, {"deviceNo", device}});
    if (session_ && signIn(sim_->mainUrl(), *session_, "agent01", "123456") != 200)
      session_.reset();
  }
  bool ready() const { return sim_ && session_; }
  testenv::AgentSim& sim() { return *sim_; }
  // agent01's answer to the code.
  json ask(const std::string& code, json body) {
    body["userId"] = "1024";
    body["password"] = "123456";
    return exchange(sim_->mainUrl(), code, body, *session_).answer.value_or(json());
  }

 private:
  std::unique_ptr<testenv::AgentSim> sim_;
  std::optional<Session> session_;
};

// The demo world is dated once, from the clock at its making: across a
// year's midnight its pre-collections keep their numbers and times, its
// applications their days, and a number written down in the evening still
// answers after midnight. A month once paid keeps its figures; the month
// now last paid is its payout card's figure.
TEST(DemoWorldClock, ThePastStaysPutAcrossAYearsMidnight) {
  OwnSim own("2027-12-31T23:50:00", "W-past");
  ASSERT_TRUE(own.ready()) << "agentsim did not start, or agent01 could not sign in";
  auto ask = [&](const std::string& code, json body) { return own.ask(code, std::move(body)); };
  struct Seen {
    std::map<std::string, std::string> precollected;  // number -> time
    std::map<std::string, std::string> applied;       // number -> day
    json november;                                    // 2027's November card
    json payable;                                     // "上月应发"
    json lastCard;                                    // the newest card
  };
  auto look = [&] {
    Seen seen;
    const json precollected = ask("5098", json::object());
    for (const auto& row : precollected["policyList"])
      seen.precollected[text(row["sendCode"])] = text(row["time"]);
    for (int page = 1; page < 20; ++page) {
      const json answer =
          ask("5058",
              {{"userAgentCode", "A0001"}, {"isPersonal", "Y"}, {"pageNo", std::to_string(page)}});
      const json& rows = answer["acceptProgressList"];
      if (rows.empty()) break;
      for (const auto& row : rows) seen.applied[text(row["sendCode"])] = text(row["applyDate"]);
    }
    const json lastYear = ask("5090", {{"year", "2027"}});
    for (const auto& card : lastYear["commissionList"])
      if (card["moth"] == "11") seen.november = card;
    seen.payable = ask("5095", {{"month", nullptr}})["salaryPayable"];
    const std::string year = localText(static_cast<time_t>(own.sim().now()), "%Y");
    const json thisYear = ask("5090", {{"year", year}});
    const json& newest = thisYear["commissionList"].empty() ? lastYear["commissionList"]
                                                            : thisYear["commissionList"];
    if (!newest.empty()) seen.lastCard = newest[0];
    return seen;
  };
  const Seen evening = look();
  ASSERT_FALSE(evening.precollected.empty());
  ASSERT_FALSE(evening.applied.empty());
  ASSERT_FALSE(evening.november.is_null());
  ASSERT_TRUE(own.sim().advanceClock(20 * 60));  // 2028-01-01 00:10
  const Seen morning = look();
  EXPECT_EQ(morning.precollected, evening.precollected);
  EXPECT_EQ(morning.applied, evening.applied);
  EXPECT_EQ(morning.november, evening.november) << "a month once paid keeps its figures";
  for (const auto& [number, time] : evening.precollected)
    EXPECT_EQ(text(ask("5059", {{"sendCode", number}})["code"]), "200") << number << " of " << time;
  for (const Seen* seen : {&evening, &morning}) {
    ASSERT_FALSE(seen->lastCard.is_null());
    char payable[32];
    std::snprintf(payable, sizeof payable, "%.2f", seen->payable.get<double>());
    EXPECT_EQ(text(seen->lastCard["planSal"]), payable) << "上月应发 is the newest payout card's";
  }
}

// A policy that took effect on 29 February falls due on its anniversary:
// on 29 February in a leap year, on 28 February in any other. Read as the
// customer book reads it: the holder's policies ("5097"), then each one's
// detail, whose due date ("应缴日期") is the next anniversary from today.
TEST(DemoWorldClock, APolicyStartedOnALeapDayFallsDueOnItInALeapYearOnly) {
  struct Case {
    const char* today;    // where the clock stands
    const char* started;  // the policy's first day, as its number holds it
    const char* detail;   // the code of its source's detail
    const char* dueDate;  // its next anniversary
  };
  const Case cases[] = {
      // In force since 2016-02-29 (2,602 days back): next due in 2024, a leap year.
      {"2023-04-15T09:00:00", "20160229", "5049", "2024-02-29"},
      // Since 2020-02-29 (2,017 days back): next due in 2026, no leap year.
      {"2025-09-07T09:00:00", "20200229", "5050", "2026-02-28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    // A world made that day: its policies are dated from it.
    OwnSim own(c.today, "W-leap");
    ASSERT_TRUE(own.ready()) << "agentsim did not start, or agent01 could not sign in";
    auto ask = [&](const std::string& code, json body) { return own.ask(code, std::move(body)); };
    const json holder = ask("5074", {})["customerList"][0];
    const json policies = ask("5097", {{"realName", holder["realName"]},
                                       {"certiType", "1"},
                                       {"certiCode", holder["certiCode"]}})["policyList"];
    std::string dueDate;
    for (const auto& policy : policies) {
      const std::string code = text(policy["policyCode"]);
      if (code.substr(1, 8) != c.started) continue;
      const json detail = ask(c.detail, {{"policyCode", code}});
      for (const auto& row : detail["rowGroup"][0]["rows"])
        if (row.value("rowName", "") == "应缴日期") dueDate = text(row["rowValue"]);
    }
    EXPECT_EQ(dueDate, c.dueDate) << policies.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, DemoWorldWalk, ::testing::ValuesIn(kClocks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace simtest
