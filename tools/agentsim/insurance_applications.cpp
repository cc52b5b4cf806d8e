/*
 * Seeds a table of demo applications and answers an agent's lists and details from it. One running
 * number n picks people, product, amounts and days, so an application's list entry and its detail
 * agree although they are stored as two JSON texts. What depends on the current day is settled on
 * reading: day members pass through readKeptDays and ages are worked out again. The seed step
 * makes the table, so it has to run before either read.
 */
#include "insurance_applications.h"

#include "demo_world.h"
#include "inquiry_data.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// Picked by n % 6 like kDemoProducts and kDemoPrems, so n = 7 takes entry 1 of all three; keep the
// lists equally long.
const char* const kAmounts[] = {"200000", "500000", "100000", "300000", "150000", "50000"};
// Indexed by the type id itself, so the empty first entry has to stay.
const char* const kApplicationStates[] = {"", "建议书", "已录入", "待缴费", "已预交", "已承保"};
constexpr int64_t kAwaitingPayment = 3;

// How many days before today an application was made.
int applicationDaysBack(int n) {
  return 10 + n * 3;
}

nlohmann::json applicationRow(const char* name, std::string value) {
  return {{"rowName", name}, {"rowValue", std::move(value)}};
}

// An applicant or insured person of the demo world as the detail shows
// them: sex, age today and ID number all theirs.
nlohmann::json person(const char* title, const DemoPerson& who) {
  // The age stored here is that of the seeding day; agePeople renews it and finds the rows by the
  // names "年龄" and "证件号码".
  return {{"groupTitle", title},
          {"rows",
           {applicationRow("姓名", who.name), applicationRow("性别", who.sexCode()),
            applicationRow("年龄", std::to_string(ageToday(who.birthday))),
            applicationRow("职业类别", "2"), applicationRow("证件号码", who.idNumber())}}};
}

nlohmann::json detailOf(int n, int64_t typeId, int64_t policyId) {
  const DemoPerson& holder = castMember(kDemoPeople[n % 14]);
  // Steps of 5 reach all 14 people and never land on the holder: n = 0 pairs entries 0 and 3, n =
  // 1 pairs 1 and 8.
  const DemoPerson& insured = castMember(kDemoPeople[(n * 5 + 3) % 14]);
  return nlohmann::json::array({person("投保人信息", holder),
                                person("被保险人信息", insured),
                                {{"groupTitle", "投保险种"},
                                 {"rows",
                                  {applicationRow("险种名称", kDemoProducts[n % 6]),
                                   applicationRow("保额(元)", kAmounts[n % 6]),
                                   applicationRow("保费(元)", kDemoPrems[n % 6]),
                                   applicationRow("缴费期间", n % 3 ? "20年" : "趸缴"),
                                   applicationRow("保险期间", "终身")}}},
                                {{"groupTitle", "投保详情"},
                                 {"rows",
                                  {applicationRow("投保单号", std::to_string(policyId)),
                                   applicationRow("投保状态", kApplicationStates[typeId]),
                                   applicationRow("投保日期", relativeDay(applicationDaysBack(n))),
                                   applicationRow("缴费方式", n % 2 ? "银行转账" : "现金"),
                                   applicationRow("性别", holder.sexCode())}}}});
}

// The day payment is due: ahead for an application awaiting payment, else
// thirty days after it was made. Seeded days count from the world's making.
std::string dueTimeOf(int n, int64_t typeId, int position) {
  // A negative count lies ahead: positions 0, 1 and 2 fall due in 5, 9 and 13 days.
  if (typeId == kAwaitingPayment) return relativeDay(-(5 + position * 4));
  // For n = 20, made 70 days back, this gives 40 days back; for n = 0, made 10 days back, it is
  // still 20 days ahead.
  return relativeDay(applicationDaysBack(n) - 30);
}

bool insertApplication(SimDatabase& db, int64_t agentId, int64_t typeId, int n, int position) {
  // The primary key, so n must not repeat within the whole seeding.
  const int64_t policyId = 300100 + n;
  const nlohmann::json members = {{"policyId", policyId},
                                  {"state", kApplicationStates[typeId]},
                                  {"realName", kDemoPeople[n % 14]},
                                  {"productName", kDemoProducts[n % 6]},
                                  {"premSum", kDemoPrems[n % 6]},
                                  {"dueTime", dueTimeOf(n, typeId, position)}};
  return db.execute(
      "INSERT INTO insurance_applications (policy_id, agent_id, type_id, position,"
      " members, detail) VALUES (?,?,?,?,?,?)",
      {policyId, agentId, typeId, int64_t{position}, service::compactJson(members),
       service::compactJson(detailOf(n, typeId, policyId))});
}

// Each person's age as of today, read from the birth date in the ID number.
void agePeople(nlohmann::json& groups) {
  if (!groups.is_array()) return;
  for (auto& group : groups) {
    auto rows = group.find("rows");
    if (rows == group.end() || !rows->is_array()) continue;
    // Kept per group, so that one person's birth date cannot reach the next group.
    std::string birthday;
    // A pass of its own, since the age row stands before the ID row it depends on.
    for (const auto& row : *rows)
      if (row.value("rowName", "") == "证件号码") {
        const std::string id = row.value("rowValue", "");
        // Characters 6 to 13 hold the birth date: "19880502" becomes "1988-05-02". With any other
        // length the stored age stays.
        if (id.size() == 18)
          birthday = id.substr(6, 4) + "-" + id.substr(10, 2) + "-" + id.substr(12, 2);
      }
    if (birthday.empty()) continue;
    for (auto& row : *rows)
      if (row.value("rowName", "") == "年龄") row["rowValue"] = std::to_string(ageToday(birthday));
  }
}

}  // namespace

std::optional<nlohmann::json> insuranceApplicationsOf(SimDatabase& db, int64_t agentId,
                                                      int64_t typeId) {
  nlohmann::json out = nlohmann::json::array();
  const auto rows = db.query(
      "SELECT members FROM insurance_applications WHERE agent_id = ? AND type_id = ? ORDER BY"
      " position",
      {agentId, typeId});
  if (!rows) return std::nullopt;
  // A row that does not parse becomes an empty object, so the list keeps its length.
  for (const auto& r : *rows)
    out.push_back(service::parseJson(textOf(r[0])).value_or(nlohmann::json::object()));
  readKeptDays(out, {"dueTime"});
  return out;
}

Found<nlohmann::json> insuranceDetailFor(SimDatabase& db, int64_t agentId, int64_t policyId) {
  auto r = db.queryOne(
      "SELECT detail FROM insurance_applications WHERE agent_id = ? AND"
      " policy_id = ?",
      {agentId, policyId});
  if (!r) return {std::nullopt, r.readFailed};
  auto detail = service::parseJson(textOf((*r)[0]));
  // Stored text that does not parse counts as a failed read, not as a missing application.
  if (!detail) return Found<nlohmann::json>::failed();
  agePeople(*detail);
  readKeptDays(*detail, {"投保日期"});
  return {std::move(detail), false};
}

bool seedInsuranceApplications(SimDatabase& db) {
  if (!db.execute("CREATE TABLE insurance_applications (policy_id INTEGER PRIMARY KEY,"
                  " agent_id INTEGER NOT NULL, type_id INTEGER NOT NULL, position INTEGER NOT"
                  " NULL, members TEXT NOT NULL, detail TEXT NOT NULL)"))
    return false;
  // agent01: 12 proposals, 25 application forms, 3 awaiting payment, none
  // prepaid, 10 underwritten; agent02 a few.
  const struct {
    int64_t agentId, typeId;
    int count;
  } kLists[] = {{kDemoAgent01, 1, 12}, {kDemoAgent01, 2, 25}, {kDemoAgent01, 3, 3},
                {kDemoAgent01, 5, 10}, {kDemoAgent02, 1, 2},  {kDemoAgent02, 2, 1},
                {kDemoAgent02, 5, 1}};
  // Runs on across the lists while i restarts in each: agent01 takes n 0 to 49, agent02 takes 50
  // to 53.
  int n = 0;
  for (const auto& list : kLists)
    for (int i = 0; i < list.count; ++i)
      if (!insertApplication(db, list.agentId, list.typeId, n++, i)) return false;
  return true;
}

}  // namespace agentsim
