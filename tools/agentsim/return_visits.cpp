#include "return_visits.h"

#include "inquiry_data.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

struct Visit {
  const char* holder;
  const char* state;
  const char* reason;
};

// agent01's results: the three of 王芳 come first, the last of them failed.
const Visit kDemoAgent01Visits[] = {
    {"王芳", "回访成功", ""},
    {"王芳", "待回访", ""},
    {"王芳", kVisitFailed, "电话无人接听"},
    {"李伟", kVisitFailed, "客户要求改期回访"},
    {"陈静", "回访成功", ""},
    {"刘洋", kVisitFailed, "电话号码错误"},
    {"张敏", "回访成功", ""},
    {"杨帆", "待回访", ""},
    {"赵丽", kVisitFailed, "客户对条款有疑问"},
    {"黄磊", "回访成功", ""},
    {"周婷", kVisitFailed, "电话无人接听"},
    {"吴强", "回访成功", ""},
};
const Visit kDemoAgent02Visits[] = {
    {"徐娜", kVisitFailed, "客户出差,无法接听"},
    {"孙浩", "回访成功", ""},
    {"马超", "待回访", ""},
};

// A handled booking's feedback: the visit was made at the time booked and
// failed again.
constexpr const char* kFailedAgain = "已按预约时间致电客户,回访仍未成功,请与客户确认后再次预约";

std::string policyCodeOf(int n) {
  char code[32];
  std::snprintf(code, sizeof code, "8862%010d", 20250000 + n * 173);
  return code;
}

// The day of a visit: one still to make lies ahead; one made lies behind,
// a failed one before every booking made for it (the bookings go back sixty
// days).
std::string visitDateOf(int n, const Visit& visit) {
  const std::string state = visit.state;
  if (state == "待回访") return relativeDay(-(2 + n));
  if (state == kVisitFailed) return relativeDay(62 + n * 4);
  return relativeDay(3 + n * 4);
}

// The seeded visits and bookings keep their days relative to the clock.
void dateMembers(nlohmann::json& members) {
  for (const char* key : {"visitDate", "answerTime"})
    if (auto it = members.find(key); it != members.end() && it->is_string())
      *it = relativeDayText(it->get<std::string>());
}

bool insertVisit(SimDatabase& db, int64_t agentId, int n, const Visit& visit) {
  const nlohmann::json members = {{"policyCode", policyCodeOf(n)},
                                  {"holderName", visit.holder},
                                  {"productName", kDemoProducts[n % 6]},
                                  {"visitDate", visitDateOf(n, visit)},
                                  {"state", visit.state},
                                  {"reason", visit.reason}};
  return db.execute(
      "INSERT INTO return_visits (policy_code, agent_id, position, members)"
      " VALUES (?,?,?,?)",
      {policyCodeOf(n), agentId, int64_t{n}, service::compactJson(members)});
}

bool insertBooking(SimDatabase& db, int64_t agentId, const nlohmann::json& members) {
  return db.execute("INSERT INTO visit_bookings (agent_id, members) VALUES (?,?)",
                    {agentId, service::compactJson(members)});
}

// No value when the rows could not be read.
std::optional<nlohmann::json> membersOf(const std::optional<std::vector<SqlRow>>& rows) {
  if (!rows) return std::nullopt;
  nlohmann::json out = nlohmann::json::array();
  for (const auto& row : *rows)
    out.push_back(service::parseJson(textOf(row[0])).value_or(nlohmann::json::object()));
  for (auto& members : out) dateMembers(members);
  return out;
}

}  // namespace

std::optional<nlohmann::json> visitResultsOf(SimDatabase& db, int64_t agentId,
                                             const std::string& text) {
  auto results = membersOf(db.query(
      "SELECT members FROM return_visits WHERE agent_id = ? ORDER BY position", {agentId}));
  if (!results) return std::nullopt;
  nlohmann::json out = nlohmann::json::array();
  for (auto& result : *results) {
    const std::string holder = service::textValue(service::member(result, "holderName"));
    if (service::textValue(service::member(result, "policyCode")) == text ||
        holder.find(text) != std::string::npos)
      out.push_back(std::move(result));
  }
  return out;
}

std::optional<nlohmann::json> visitResultFor(SimDatabase& db, int64_t agentId,
                                             const std::string& policyCode) {
  auto row = db.queryRow("SELECT members FROM return_visits WHERE agent_id = ? AND policy_code = ?",
                         {agentId, policyCode});
  if (!row) return std::nullopt;
  auto members = service::parseJson(textOf((*row)[0]));
  if (members) dateMembers(*members);
  return members;
}

std::optional<nlohmann::json> visitBookingsOf(SimDatabase& db, int64_t agentId) {
  return membersOf(db.query(
      "SELECT members FROM visit_bookings WHERE agent_id = ? ORDER BY rowid DESC", {agentId}));
}

bool addVisitBooking(SimDatabase& db, int64_t agentId, const std::string& policyCode,
                     const std::string& customerName, const std::string& answerTime) {
  return insertBooking(db, agentId,
                       {{"policyCode", policyCode},
                        {"holderName", customerName},
                        {"answerTime", answerTime},
                        {"feedback", "预约已受理,回访专员将按时联系客户"},
                        {"isHandler", "N"}});
}

bool withinVisitHours(int hour, int minute) {
  const int t = hour * 100 + minute;
  return (t >= 900 && t <= 1230) || (t >= 1330 && t <= 2030);
}

bool minuteGone(int64_t minuteStart, int64_t now) {
  return minuteStart + 60 <= now;
}

bool seedReturnVisits(SimDatabase& db) {
  if (!db.execute("CREATE TABLE return_visits (policy_code TEXT NOT NULL, agent_id INTEGER NOT"
                  " NULL, position INTEGER NOT NULL, members TEXT NOT NULL)") ||
      !db.execute("CREATE TABLE visit_bookings (agent_id INTEGER NOT NULL, members TEXT NOT NULL)"))
    return false;
  int n = 0;
  for (const auto& visit : kDemoAgent01Visits)
    if (!insertVisit(db, kDemoAgent01, n++, visit)) return false;
  for (const auto& visit : kDemoAgent02Visits)
    if (!insertVisit(db, kDemoAgent02, n++, visit)) return false;

  // agent01's 25 appointments, oldest first (the list shows the newest
  // first): the older ones handled; every fifth names a policy whose visit
  // records have been archived, the newest of them fourth in the list. A
  // booking is for a failed visit, so a handled one failed again: the
  // visit it belongs to stays failed.
  static const char* const kFailedHolders[] = {"王芳", "李伟", "刘洋", "赵丽", "周婷"};
  static const int kFailedPositions[] = {2, 3, 5, 8, 10};
  static const char* const kHours[] = {"09:30", "10:00", "14:00", "15:30", "19:00"};
  for (int i = 0; i < 25; ++i) {
    const bool archived = i % 5 == 1;
    const bool handled = i < 15;
    const int which = i % 5;
    const nlohmann::json row = {
        {"policyCode", archived ? policyCodeOf(900 + i) : policyCodeOf(kFailedPositions[which])},
        {"holderName", archived ? "郭晨" : kFailedHolders[which]},
        // Handled in the past; the others still to come.
        {"answerTime", relativeDay(handled ? 60 - i * 2 : 14 - i, kHours[i % 5])},
        {"feedback", handled ? kFailedAgain : "待回访专员联系客户"},
        {"isHandler", handled ? "Y" : "N"}};
    if (!insertBooking(db, kDemoAgent01, row)) return false;
  }
  for (int i = 0; i < 3; ++i)
    if (!insertBooking(db, kDemoAgent02,
                       {{"policyCode", policyCodeOf(12)},
                        {"holderName", "徐娜"},
                        {"answerTime", relativeDay(i == 0 ? 20 : -5 * i, "10:30")},
                        {"feedback", i == 0 ? kFailedAgain : "待回访专员联系客户"},
                        {"isHandler", i == 0 ? "Y" : "N"}}))
      return false;
  return true;
}

}  // namespace agentsim
