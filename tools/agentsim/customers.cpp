// The demo customers. Names cover many initials, among them the surnames
// read otherwise in names (单 SHAN, 曾 ZENG, 解 XIE, 仇 QIU, 区 OU, 查 ZHA,
// 翟 ZHAI), two equal names and a Latin one.
#include "customers.h"

#include <array>
#include <cstdio>

#include "demo_world.h"
#include "payment_data.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// customerOf pairs these 17 columns with its JSON keys by position, so a column added or moved
// here must be added or moved there too. findCustomer selects the kind after them as an
// eighteenth.
constexpr const char* kCustomerColumns =
    "customer_id, real_name, gender, birthday, age, certi_type, certi_code, user_name, "
    "contect_tel, email, address, job, company_name, dividend_fee, survival_fee, transsurv_fee, "
    "classify";

// Only what has to be chosen by hand for a customer; the document, phones, job and the rest are
// worked out in insertCustomers from the position in the list and the id.
struct DemoCustomer {
  const char* name;
  const char* gender;
  const char* birthday;  // yyyy-MM-dd
};

// agent01's old customers.
const DemoCustomer kOldCustomers[] = {
    {"单立新", "M", "1978-03-12"},     {"曾晓东", "M", "1982-07-25"}, {"张伟", "M", "1975-11-02"},
    {"王芳", "F", "1986-04-18"},       {"李娜", "F", "1990-09-09"},   {"刘洋", "M", "1983-01-30"},
    {"陈静", "F", "1979-06-14"},       {"杨磊", "M", "1988-12-21"},   {"赵敏", "F", "1992-02-03"},
    {"黄志强", "M", "1969-08-08"},     {"周婷", "F", "1991-05-27"},   {"吴建华", "M", "1973-10-16"},
    {"徐丽", "F", "1985-03-05"},       {"孙浩然", "M", "1994-07-19"}, {"马超", "M", "1980-12-01"},
    {"朱琳", "F", "1987-01-11"},       {"胡军", "M", "1971-04-22"},   {"郭秀兰", "F", "1965-09-30"},
    {"何平", "M", "1977-02-17"},       {"高峰", "M", "1984-06-06"},   {"林晓梅", "F", "1989-10-28"},
    {"罗鹏", "M", "1993-03-15"},       {"郑爽", "F", "1995-08-02"},   {"梁宇", "M", "1982-11-20"},
    {"谢娜", "F", "1981-05-09"},       {"宋佳", "F", "1990-01-24"},   {"唐晓燕", "F", "1976-07-07"},
    {"韩雪", "F", "1988-04-04"},       {"冯刚", "M", "1970-12-12"},   {"邓超", "M", "1983-02-14"},
    {"许晴", "F", "1986-09-19"},       {"傅明", "M", "1974-03-03"},   {"沈玉兰", "F", "1968-06-26"},
    {"曹颖", "F", "1991-11-11"},       {"袁立强", "M", "1979-08-18"}, {"蒋文华", "M", "1972-05-05"},
    {"叶青", "F", "1987-10-10"},       {"潘美玲", "F", "1984-02-29"}, {"王芳", "F", "1978-12-30"},
    {"Linda Wang", "F", "1985-07-01"},
};

// agent01's prospects.
const DemoCustomer kProspects[] = {
    {"解小东", "M", "1990-03-08"}, {"仇大海", "M", "1985-05-16"}, {"区志明", "M", "1979-09-21"},
    {"查文斌", "M", "1988-01-13"}, {"翟红", "F", "1992-06-30"},   {"艾米", "F", "1996-04-02"},
    {"贝晓丽", "F", "1987-12-25"}, {"常青", "M", "1975-10-05"},   {"丁一", "M", "1993-08-15"},
    {"范冰", "F", "1989-02-11"},   {"方敏", "F", "1984-11-23"},   {"姜涛", "M", "1981-07-04"},
    {"康宁", "F", "1994-03-27"},   {"路遥", "M", "1977-01-19"},   {"孟凡", "M", "1986-05-31"},
};

// agent01's campaign targets.
const DemoCustomer kTargets[] = {
    {"宁静", "F", "1972-04-14"}, {"欧建平", "M", "1966-08-29"}, {"秦岚", "F", "1979-12-08"},
    {"任远", "M", "1983-06-18"}, {"石磊", "M", "1975-02-02"},   {"田甜", "F", "1990-10-20"},
    {"万里", "M", "1968-03-23"}, {"温和平", "M", "1962-09-09"}, {"夏雨", "F", "1985-01-06"},
    {"尹正", "M", "1980-07-12"},
};

// agent02's few customers.
const DemoCustomer kOtherOld[] = {
    {"毛建军", "M", "1971-05-15"}, {"柳青", "F", "1983-09-03"}, {"段誉", "M", "1990-12-18"}};
const DemoCustomer kOtherProspects[] = {{"祝晓", "F", "1992-08-08"}, {"邹明", "M", "1987-04-24"}};
const DemoCustomer kOtherTargets[] = {{"白云飞", "M", "1970-01-01"}};

// insertCustomers picks from these lists with fixed remainders (8 jobs, 6 companies, 6 streets, 5
// fees, 3 classify values), so a list that gets shorter needs its remainder changed as well, or
// the index runs past its end.
const char* const kJobs[] = {"教师",     "工程师", "医生",     "会计",
                             "个体经营", "公务员", "销售经理", "护士"};
const char* const kCompanies[] = {"北京华信科技有限公司", "上海东方贸易有限公司",
                                  "广州南方建设集团",     "深圳星辰电子有限公司",
                                  "杭州西湖医院",         "成都天府教育集团"};
// Kept in the order of demoCity: the same i % 6 picks the street, the area code of the home phone
// and the region in the identity number.
const char* const kStreets[] = {"北京市朝阳区建国路88号",   "上海市浦东新区世纪大道100号",
                                "广州市天河区体育西路56号", "深圳市南山区科技园南路18号",
                                "杭州市西湖区文三路90号",   "成都市武侯区人民南路四段27号"};
const char* const kFees[] = {"23456.78", "0.0", "1200.50", "8800.00", "560.25"};
const char* const kClassify[] = {"Y", "N", "B"};

// Runs on from one insertCustomers call to the next, so ids stay distinct across kinds and agents.
// kPolicyHolder relies on the first value.
int64_t gNextCustomerId = 880001;

// A customer's ID number: the region of the city of her address, her birth
// date, a sequence number odd for men and even for women.
std::string identityNumber(int city, const std::string& birthday, int seq, bool male) {
  // The sequence number passed is odd, from 1 to 99 (seq 3 gives 7), and starts again after 50
  // entries; the sex goes along as an argument of its own.
  return residentIdNumber(demoCity(city), birthday, (seq % 50) * 2 + 1, male);
}

// N is taken from the array itself, so a list can grow without a count to keep in step. The
// details follow from the position i and the running id, so an entry put in the middle changes the
// documents, phones and jobs of those after it. The first insert that fails ends the run with
// false, without trying the remaining entries.
template <size_t N>
bool insertCustomers(SimDatabase& db, int64_t agentId, CustomerKind kind,
                     const DemoCustomer (&demo)[N]) {
  int i = 0;
  for (const auto& c : demo) {
    const int64_t id = gNextCustomerId++;
    const std::string birthday = c.birthday;
    const bool male = std::string(c.gender) == "M";
    char mobile[32];
    // The third digit tells the kind and the last eight are the id: old customer 880001 gets
    // 13500880001, and a target's number starts with 137. addProspect looks for duplicates in this
    // column, so prospects must not share a number.
    std::snprintf(mobile, sizeof mobile, "13%d%08lld", 5 + static_cast<int>(kind),
                  static_cast<long long>(id % 100000000));
    // Most documents are identity cards (type "1"); every seventh a passport.
    const bool passport = i % 7 == 6;
    // For the seventh old customer, i = 6 and id 880007 give the passport E10880007. Adding
    // 10000000 keeps the number at eight digits.
    const std::string certiCode = passport ? "E" + std::to_string(10000000 + id % 10000000)
                                           : identityNumber(i % 6, birthday, i, male);
    // One customer's type comes as a number, as some older records do.
    const SqlValue certiType = (kind == CustomerKind::kOld && i == 2)
                                   ? SqlValue(int64_t{1})
                                   : SqlValue(std::string(passport ? "3" : "1"));
    // Only targets carry fees and a classify value. The others store NULL, and customerOf then
    // leaves those keys out of their records.
    const bool target = kind == CustomerKind::kTarget;
    // The survival and transsurv fees share this value, while the dividend is taken two places
    // further on: the first target has fees of 23456.78 and a dividend of 1200.50.
    const SqlValue fee = target ? SqlValue(std::string(kFees[i % 5])) : SqlValue(nullptr);
    // One target's transferable dividend is under a yuan.
    const SqlValue dividend =
        target ? SqlValue(std::string(i == 1 ? "0.5" : kFees[(i + 2) % 5])) : SqlValue(nullptr);
    const SqlValue classify = target ? SqlValue(std::string(kClassify[i % 3])) : SqlValue(nullptr);
    const std::string email = "customer" + std::to_string(id) + "@example.cn";
    // The home phone is in the city of the address.
    const std::string homePhone =
        std::string(demoCity(i % 6).areaCode) + "-6" + std::to_string(5500000 + id % 100000);
    // The values follow the column list one by one. The age is stored as NULL because customerOf
    // counts it from the birthday on each read.
    if (!db.execute(
            "INSERT INTO customers (customer_id, agent_id, kind, real_name, gender, "
            "birthday, age, certi_type, certi_code, user_name, contect_tel, email, "
            "address, job, company_name, dividend_fee, survival_fee, transsurv_fee, "
            "classify) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {id, agentId, std::string(kindName(kind)), std::string(c.name), std::string(c.gender),
             birthday, SqlValue(nullptr), certiType, certiCode, std::string(mobile), homePhone,
             email, std::string(kStreets[i % 6]), std::string(kJobs[i % 8]),
             std::string(kCompanies[i % 6]), dividend, fee, fee, classify}))
      return false;
    ++i;
  }
  return true;
}

// Keys go with columns by position. A NULL column gives no key at all rather than a null, and
// columns beyond the 17 keys, such as the kind that findCustomer adds, are ignored.
nlohmann::json customerOf(const SqlRow& row) {
  static const std::array<const char*, 17> keys = {
      "customerId",  "realName",    "gender",      "birthday",     "age",     "certiType",
      "certiCode",   "userName",    "contectTel",  "email",        "address", "job",
      "companyName", "dividendFee", "survivalFee", "transSurvFee", "classify"};
  nlohmann::json customer = nlohmann::json::object();
  for (size_t i = 0; i < keys.size() && i < row.size(); ++i) {
    if (!isNull(row[i])) customer[keys[i]] = jsonOf(row[i]);
  }
  // The age counted today from the birthday.
  customer.erase("age");
  if (auto birthday = customer.find("birthday"); birthday != customer.end()) {
    const int age = ageToday(service::textValue(*birthday));
    // A negative age leaves the key out. The age is sent as text, like the column it replaces.
    if (age >= 0) customer["age"] = std::to_string(age);
  }
  return customer;
}

}  // namespace

// The stored type is kept, so the one customer whose certi_type was inserted as an integer shows a
// JSON number where the others show a string.
nlohmann::json jsonOf(const SqlValue& value) {
  if (std::holds_alternative<int64_t>(value)) return std::get<int64_t>(value);
  if (std::holds_alternative<double>(value)) return std::get<double>(value);
  if (std::holds_alternative<std::string>(value)) return std::get<std::string>(value);
  return nullptr;
}

// These words are what the kind column holds, and addProspect writes 'prospect' straight into its
// SQL, so a changed word must be changed there as well. The return after the switch serves a value
// outside the enum.
const char* kindName(CustomerKind kind) {
  switch (kind) {
    case CustomerKind::kOld:
      return "old";
    case CustomerKind::kProspect:
      return "prospect";
    case CustomerKind::kTarget:
      return "target";
  }
  return "";
}

// Multiplies each digit by the weight of its place and uses the sum's remainder by 11 to look up
// the check character. A 1 followed by sixteen zeros sums to 7, which gives '5'; a remainder of 2
// gives 'X'. The characters must be digits, and places missing from a shorter text count as zero.
char identityCheckDigit(const std::string& first17) {
  static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static const char checks[] = "10X98765432";
  int sum = 0;
  for (size_t i = 0; i < 17 && i < first17.size(); ++i) sum += (first17[i] - '0') * weights[i];
  return checks[sum % 11];
}

bool seedCustomers(SimDatabase& db) {
  // certi_type is declared without a type because the rows put both text and a number in it.
  if (!db.execute("CREATE TABLE customers ("
                  " customer_id INTEGER PRIMARY KEY, agent_id INTEGER NOT NULL,"
                  " kind TEXT NOT NULL, real_name TEXT, gender TEXT, birthday TEXT, age TEXT,"
                  " certi_type, certi_code TEXT, user_name TEXT, contect_tel TEXT, email TEXT,"
                  " address TEXT, job TEXT, company_name TEXT, dividend_fee TEXT,"
                  " survival_fee TEXT, transsurv_fee TEXT, classify TEXT)"))
    return false;
  // Starts the ids over, so that seeding another database in the same process gives the same ids
  // and the first old customer is kPolicyHolder again.
  gNextCustomerId = 880001;
  constexpr int64_t agent01 = 1024;
  constexpr int64_t agent02 = 4300000000123;
  // The order fixes the ids: agent01's old customers take 880001 to 880040, the prospects start at
  // 880041, the targets at 880056 and agent02's customers at 880066. Changing the order or adding
  // to an early list moves the ids of all that follow. A list that fails keeps the later ones from
  // being tried.
  return insertCustomers(db, agent01, CustomerKind::kOld, kOldCustomers) &&
         insertCustomers(db, agent01, CustomerKind::kProspect, kProspects) &&
         insertCustomers(db, agent01, CustomerKind::kTarget, kTargets) &&
         insertCustomers(db, agent02, CustomerKind::kOld, kOtherOld) &&
         insertCustomers(db, agent02, CustomerKind::kProspect, kOtherProspects) &&
         insertCustomers(db, agent02, CustomerKind::kTarget, kOtherTargets);
}

std::optional<nlohmann::json> customerList(SimDatabase& db, int64_t agentId, CustomerKind kind) {
  nlohmann::json list = nlohmann::json::array();
  auto rows = db.query(std::string("SELECT ") + kCustomerColumns +
                           " FROM customers WHERE agent_id = ? AND kind = ? ORDER BY customer_id",
                       {agentId, std::string(kindName(kind))});
  // A failed read is kept apart from an agent without customers of that kind, who gets an empty
  // array.
  if (!rows) return std::nullopt;
  for (const auto& row : *rows) list.push_back(customerOf(row));
  return list;
}

nlohmann::json customerListAnswer(SimDatabase& db, const ServiceCall& call, CustomerKind kind) {
  // The agent comes from the sign-in of the call, and the query is limited to that agent's id, so
  // a caller sees no other agent's customers.
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto list = customerList(db, agent->agentId, kind);
  if (!list) return refused(kReadFailed);
  return accepted({{"customerList", std::move(*list)}});
}

std::optional<nlohmann::json> findCustomer(SimDatabase& db, int64_t agentId, int64_t customerId,
                                           std::initializer_list<CustomerKind> kinds) {
  auto row = db.queryRow(std::string("SELECT ") + kCustomerColumns +
                             ", kind FROM customers WHERE agent_id = ? AND customer_id = ?",
                         {agentId, customerId});
  // Besides the 17 columns of the record there must be the kind, which is read from the end of the
  // row.
  if (!row || row->size() < 18) return std::nullopt;
  const std::string kind = textOf(row->back());
  // A customer of the agent but of a kind not asked for gives no value, just as an unknown id
  // does.
  for (auto wanted : kinds) {
    if (kind == kindName(wanted)) return customerOf(*row);
  }
  return std::nullopt;
}

std::optional<int64_t> addProspect(SimDatabase& db, int64_t agentId, const NewProspect& p) {
  std::optional<int64_t> id;
  // The duplicate check, the choice of the id and the insert share one transaction, because the
  // chosen id is free only as long as no other insert comes in between.
  db.transaction([&] {
    auto same = db.queryRow(
        "SELECT customer_id FROM customers WHERE agent_id = ? AND kind = 'prospect' AND "
        "user_name = ?",
        {agentId, p.mobileTel});
    // Only this agent's prospects count: the same number held by an old customer, a target or
    // another agent's prospect does not stop the insert.
    if (same) return false;
    // One above the highest id of all agents, so the first prospect added to a freshly seeded
    // table gets 880072. If the customer with the highest id is deleted, that id is given out
    // again.
    auto next = db.queryRow("SELECT MAX(customer_id) + 1 FROM customers");
    if (!next) return false;
    const int64_t newId = integerOf((*next)[0]);
    // Job, company and fees are not set, so they stay NULL and are missing from the record read
    // back.
    if (!db.execute("INSERT INTO customers (customer_id, agent_id, kind, real_name, gender, "
                    "birthday, certi_type, certi_code, user_name, email, address) "
                    "VALUES (?,?,'prospect',?,?,?,?,?,?,?,?)",
                    {newId, agentId, p.realName, p.gender, p.birthday, p.certiType, p.certiCode,
                     p.mobileTel, p.email, p.address}))
      return false;
    // Set only once the insert has succeeded, so each earlier return leaves the caller without a
    // value.
    id = newId;
    return true;
  });
  return id;
}

nlohmann::json customerDetailAnswer(SimDatabase& db, const ServiceCall& call, CustomerKind kind) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const auto& id = service::member(call.body, "customerId");
  // Passing a single kind means that the id of a prospect, asked for as an old customer, is
  // answered as not found.
  auto customer = findCustomer(db, agent->agentId, service::integerValue(id), {kind});
  if (!customer) return refused("未查询到客户信息");
  auto answer = *customer;
  // The detail answer carries the job under a second key. A prospect from the add form has no job,
  // so neither key appears.
  if (answer.contains("job")) answer["jobName"] = answer["job"];
  return accepted(answer);
}

namespace {

// 单立新, agent01's first old customer, holds three policies.
constexpr int64_t kPolicyHolder = 880001;

// Dates are held as counts of days rather than as calendar dates, so that a policy's state still
// fits its dates whenever the demo world is made.
struct HeldPolicy {
  int64_t id;
  const char* product;
  int validSince;  // days before today it took effect
  int lasts;       // days it runs
  const char* state;
  const char* stateDesc;
  const char* source;
};

// Dated from the world's making: a whole-life policy, an annuity still paid
// for, and a one-year cover that has ended.
const HeldPolicy kHeldPolicies[] = {
    {70001, "安康终身重大疾病保险", 2602, 365 * 80, "1", "有效", "10000"},
    {70002, "鑫享年金保险(分红型)", 2017, 365 * 30, "2", "缴费中", "10001"},
    {70003, "无忧意外伤害保险", 3938, 365, "3", "已终止", "10000"},
};

// A policy's number holds the day it took effect.
std::string heldPolicyCode(const HeldPolicy& p) {
  char serial[16];
  // Policy 70001 gives 490007, padded to the serial 00490007. The number is rebuilt from the
  // policy each time rather than stored, and purchasedPolicyFor finds a policy by comparing
  // against it.
  std::snprintf(serial, sizeof serial, "%08lld", static_cast<long long>(p.id * 7 % 100000000));
  return "P" + worldDayText(p.validSince, "%Y%m%d") + serial;
}

nlohmann::json policyItem(const HeldPolicy& p) {
  // Days count backwards from today, so the end is validSince - lasts: the one-year cover ended
  // 3938 - 365 = 3573 days ago, while the whole-life policy comes to 2602 - 29200, a negative
  // count that lies ahead. Both dates are sent as text in milliseconds.
  return {{"policyId", p.id},
          {"productName", p.product},
          {"policyCode", heldPolicyCode(p)},
          {"state", p.state},
          {"stateDesc", p.stateDesc},
          {"validateDate", std::to_string(worldDayMillis(p.validSince, 0, 0))},
          {"endDate", std::to_string(worldDayMillis(p.validSince - p.lasts, 0, 0))},
          {"sourceId", p.source}};
}

}  // namespace

nlohmann::json customerPolicies(SimDatabase& db, int64_t agentId, const std::string& realName,
                                const std::string& certiType, const std::string& certiCode) {
  nlohmann::json policies = nlohmann::json::array();
  // The query only checks that name and document belong to the one customer with policies; the
  // policies themselves come from kHeldPolicies. The cast lets a certi_type stored as a number
  // match the text passed in.
  auto row = db.queryRow(
      "SELECT customer_id FROM customers WHERE agent_id = ? AND real_name = ? AND "
      "CAST(certi_type AS TEXT) = ? AND certi_code = ? AND customer_id = ?",
      {agentId, realName, certiType, certiCode, kPolicyHolder});
  if (!row) return policies;
  for (const auto& p : kHeldPolicies) policies.push_back(policyItem(p));
  return policies;
}

Found<PaymentPolicy> purchasedPolicyFor(SimDatabase& db, int64_t agentId,
                                        const std::string& policyCode) {
  auto holder =
      db.queryOne("SELECT real_name FROM customers WHERE agent_id = ? AND customer_id = ?",
                  {agentId, kPolicyHolder});
  // Hands on whether the read failed, so the caller can tell a database error from an agent who
  // does not have this customer.
  if (!holder) return {std::nullopt, holder.readFailed};
  for (const auto& p : kHeldPolicies)
    if (policyCode == heldPolicyCode(p))
      return {listedPolicy(policyItem(p), textOf((*holder)[0])), false};
  // The agent has the customer, but none of the policies carries this number.
  return {};
}

bool deleteProspect(SimDatabase& db, int64_t agentId, int64_t customerId) {
  // Looked up first because a DELETE that matches no row still succeeds, and because the DELETE
  // itself does not check the kind: without this an old customer or a target could be removed by
  // id.
  if (!findCustomer(db, agentId, customerId, {CustomerKind::kProspect})) return false;
  return db.execute("DELETE FROM customers WHERE agent_id = ? AND customer_id = ?",
                    {agentId, customerId});
}

bool seedRealDividends(SimDatabase& db) {
  // Matches only the exact text '-0.5', so a repeated run, or one on a newly seeded table, changes
  // nothing.
  return db.execute("UPDATE customers SET dividend_fee = '0.5' WHERE dividend_fee = '-0.5'");
}

}  // namespace agentsim
