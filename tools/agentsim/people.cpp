// The demo people of the older customer list. agent01 recommended 25 people
// and has 13 online customers (one without a premium sum, one without a
// birthday); agent02 a few; agent03 none. Their favourite products are in
// person_favourites.cpp.
#include "people.h"

#include <cstdio>

#include "customers.h"
#include "demo_world.h"
#include "payment_data.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴",
                                 "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "高"};
// Given names and whether they are a man's.
const struct {
  const char* name;
  bool male;
} kGiven[] = {{"建华", true},  {"秀梅", false}, {"志强", true},  {"丽娟", false},
              {"海燕", false}, {"俊杰", true},  {"晓明", true},  {"春花", false},
              {"国庆", true},  {"玉兰", false}, {"文博", true},  {"雅婷", false},
              {"子涵", false}, {"浩宇", true},  {"欣怡", false}, {"思远", true}};
const char* const kHolderProducts[] = {"安康终身重大疾病保险", "鑫享年金保险(分红型)",
                                       "无忧意外伤害保险",     "少儿教育金保险",
                                       "百万医疗保险",         "定期寿险(2024版)"};

// The text kept in the "kind" column. Inserts and queries here share it, and seedPersonFavourites
// compares the column with "online", so a change must reach both.
const char* kindName(PersonKind kind) {
  return kind == PersonKind::kOnline ? "online" : "recommended";
}

// Person n of the older list is the same person under either tab: one
// name, sex, birth date and mobile.
bool insertPeople(SimDatabase& db, int64_t agentId, PersonKind kind, int count, int64_t firstId,
                  int seed) {
  for (int i = 0; i < count; ++i) {
    // The seed shifts where a list starts among the people. With seed 5, online customer 0 is n =
    // 5, the same person as recommended position 5, born 1975-06-26, but under another user_id.
    const int n = i + seed;
    // 7 and 16 have no common factor, so sixteen people in a row get sixteen different given
    // names.
    const auto& given = kGiven[(n * 7) % 16];
    const std::string name = std::string(kSurnames[n % 18]) + given.name;
    char birthday[16];
    // Years run from 1960 to 1999, and days stop at 28 so that every month has them.
    std::snprintf(birthday, sizeof birthday, "%d-%02d-%02d", 1960 + (n * 3) % 40, 1 + n % 12,
                  1 + (n * 5) % 28);
    char mobile[16];
    std::snprintf(mobile, sizeof mobile, "1580%07d", 660001 + n);
    const bool online = kind == PersonKind::kOnline;
    // One online customer has not told her birthday.
    const SqlValue day = online && i == 4 ? SqlValue(nullptr) : SqlValue(std::string(birthday));
    // The sum grows with the place in the list: 1200.5, then 2401. The third online customer has
    // none, which peoplePage shows as null.
    const SqlValue prem = online && i == 2 ? SqlValue(nullptr) : SqlValue(1200.5 * (i + 1));
    // The age is stored as null because peoplePage counts it from the birthday at each read; a
    // stored age would go stale.
    if (!db.execute("INSERT INTO people (user_id, agent_id, kind, position, real_name, gender, "
                    "user_name, birthday, age, prem_sum) VALUES (?,?,?,?,?,?,?,?,?,?)",
                    {firstId + i, agentId, std::string(kindName(kind)), int64_t{i}, name,
                     std::string(given.male ? "M" : "F"), std::string(mobile), day,
                     SqlValue(nullptr), prem}))
      return false;
  }
  return true;
}

}  // namespace

bool seedPeople(SimDatabase& db) {
  if (!db.execute("CREATE TABLE people (user_id INTEGER PRIMARY KEY, agent_id INTEGER NOT NULL,"
                  " kind TEXT NOT NULL, position INTEGER NOT NULL, real_name TEXT, gender TEXT,"
                  " user_name TEXT, birthday TEXT, age INTEGER, prem_sum REAL)"))
    return false;
  // user_id is the primary key, so each list has its own id range and must not grow into the next.
  // Seeds 0 and 5 make the first agent's 13 online customers (n = 5 to 17) repeat people among the
  // 25 recommended (n = 0 to 24); the second agent's lists share nobody.
  return insertPeople(db, 1024, PersonKind::kRecommended, 25, 660001, 0) &&
         insertPeople(db, 1024, PersonKind::kOnline, 13, 670001, 5) &&
         insertPeople(db, 4300000000123, PersonKind::kRecommended, 2, 680001, 11) &&
         insertPeople(db, 4300000000123, PersonKind::kOnline, 1, 690001, 13);
}

std::optional<nlohmann::json> peoplePage(SimDatabase& db, int64_t agentId, PersonKind kind,
                                         int64_t pageNo) {
  constexpr int64_t kPageSize = 10;
  if (pageNo < 1) pageNo = 1;
  nlohmann::json list = nlohmann::json::array();
  auto count = db.queryRow("SELECT COUNT(*) FROM people WHERE agent_id = ? AND kind = ?",
                           {agentId, std::string(kindName(kind))});
  if (!count) return std::nullopt;
  const int64_t total = integerOf((*count)[0]);
  // A page past the end skips the query and returns an empty list with the true total, which also
  // keeps a huge page number from overflowing the offset. A total of 25 allows pages 1 to 3; a
  // total of 20 allows page 3 too, whose query finds no rows.
  if (pageNo <= total / kPageSize + 1) {
    auto rows = db.query(
        "SELECT real_name, gender, user_name, birthday, age, prem_sum, user_id FROM people "
        "WHERE agent_id = ? AND kind = ? ORDER BY position LIMIT ? OFFSET ?",
        {agentId, std::string(kindName(kind)), kPageSize, (pageNo - 1) * kPageSize});
    if (!rows) return std::nullopt;
    // The keys stand in the order of the selected columns and are matched by index, so both must
    // change together.
    static const char* const keys[] = {"realName", "gender",  "userName", "birthday",
                                       "age",      "premSum", "userId"};
    for (const auto& row : *rows) {
      nlohmann::json person = nlohmann::json::object();
      for (size_t i = 0; i < 7 && i < row.size(); ++i) {
        // A missing birthday is left out (and the age with it); a missing
        // premium sum is null.
        if (isNull(row[i]) && std::string(keys[i]) != "premSum") continue;
        person[keys[i]] = jsonOf(row[i]);
      }
      // The age counted today from the birthday.
      if (person.contains("birthday"))
        person["age"] = ageToday(service::textValue(person["birthday"]));
      list.push_back(person);
    }
  }
  // pageNo goes back as it was used, so a request for page 0 reports page 1.
  return nlohmann::json{
      {"customerList", list}, {"totalCount", total}, {"pageNo", pageNo}, {"pageSize", kPageSize}};
}

std::optional<int64_t> personIndex(SimDatabase& db, int64_t agentId, PersonKind kind,
                                   int64_t userId) {
  auto row =
      db.queryRow("SELECT position FROM people WHERE agent_id = ? AND kind = ? AND user_id = ?",
                  {agentId, std::string(kindName(kind)), userId});
  if (!row) return std::nullopt;
  // Online customers start at 100, which keeps them apart from the recommended people as long as
  // those number at most 100. personPolicyFor applies the same offset itself and must stay in
  // step.
  return integerOf((*row)[0]) + (kind == PersonKind::kOnline ? 100 : 0);
}

std::optional<int64_t> anyPersonIndex(SimDatabase& db, int64_t agentId, int64_t userId) {
  // user_id is unique in the table, so at most one of the two lookups can match.
  if (auto index = personIndex(db, agentId, PersonKind::kRecommended, userId)) return index;
  return personIndex(db, agentId, PersonKind::kOnline, userId);
}

// Policies are derived from the index and id at each call, not stored. personPolicyFor finds a
// code by deriving them again, so both see the same list.
nlohmann::json personPolicies(int64_t index, int64_t userId) {
  nlohmann::json policies = nlohmann::json::array();
  const int64_t count = index % 3;  // 0, 1 or 2 policies
  for (int64_t i = 0; i < count; ++i) {
    // In force since some years before the world was made; the number holds
    // the year.
    const int validSince = static_cast<int>(900 + (index * 37) % 700 + i * 200);
    char code[32];
    // After the year come six digits of the user id and two of the policy's place, which keeps one
    // person's policies apart.
    std::snprintf(code, sizeof code, "P%s%06lld%02lld", worldDayText(validSince, "%Y").c_str(),
                  static_cast<long long>(userId % 1000000), static_cast<long long>(i + 1));
    // Both dates are milliseconds written as text, which listedPolicy reads back as numbers.
    // Subtracting 365 * 75 turns days back into days ahead, so a policy ends 75 such years after
    // its start.
    policies.push_back({{"policyId", userId * 10 + i},
                        {"productName", kHolderProducts[(index + i) % 6]},
                        {"policyCode", code},
                        {"state", i == 0 ? "1" : "2"},
                        {"stateDesc", i == 0 ? "有效" : "缴费中"},
                        {"validateDate", std::to_string(worldDayMillis(validSince, 0, 0))},
                        {"endDate", std::to_string(worldDayMillis(validSince - 365 * 75, 0, 0))},
                        {"sourceId", i == 0 ? "10000" : "10001"}});
  }
  return policies;
}

Found<PaymentPolicy> personPolicyFor(SimDatabase& db, int64_t agentId,
                                     const std::string& policyCode) {
  // One query covers both kinds. The codes are not in the table, so the search derives each
  // person's policies until one matches.
  auto rows = db.query("SELECT user_id, kind, real_name, position FROM people WHERE agent_id = ?",
                       {agentId});
  // A failed read is reported as such, so that detailPolicyFor does not take it for a missing
  // policy.
  if (!rows) return Found<PaymentPolicy>::failed();
  for (const auto& row : *rows) {
    const int64_t userId = integerOf(row[0]);
    // A person's index, as personIndex reads it from the same row.
    const bool online = textOf(row[1]) == kindName(PersonKind::kOnline);
    const int64_t index = integerOf(row[3]) + (online ? 100 : 0);
    for (const auto& item : personPolicies(index, userId))
      if (item.value("policyCode", "") == policyCode)
        return {listedPolicy(item, textOf(row[2])), false};
  }
  return {};
}

}  // namespace agentsim
