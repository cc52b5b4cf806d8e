/*
 * Turns stored policies into the JSON that the payment query and the policy detail show. Seeding
 * keeps a policy's standing and its distance in days from the due date instead of dates; reads go
 * through policyOf, where datePayments works out the due date, state and history for today.
 * detailPolicyFor asks the payment table first, then the purchased policies and those of the
 * agent's people. listedPolicy gives a customer list item the same shape, so rowGroupsOf can
 * render it too.
 */
#include "payment_data.h"

#include <algorithm>
#include <ctime>

#include "customers.h"
#include "demo_world.h"
#include "people.h"
#include "service/codec/json_values.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

const char* const kHolders[] = {"王芳", "李伟", "陈静", "刘洋", "张敏", "杨帆", "赵丽", "黄磊",
                                "周婷", "吴强", "徐娜", "孙浩", "马超", "胡雪", "郭晨", "林涛"};
const char* const kPaymentProducts[] = {"安康终身重大疾病保险",   "畅行无忧意外伤害保险",
                                        "福满堂两全保险(分红型)", "金色年华年金保险",
                                        "守护天使少儿重疾保险",   "康健一生住院医疗保险"};
const char* const kPaymentPrems[] = {"3560.00", "980.00",  "12000.00",
                                     "5000.00", "2680.50", "1200.00"};
const char* const kBanks[] = {"中国工商银行", "中国建设银行", "中国农业银行", "招商银行",
                              "中国银行"};

// Makes a repeatable account number: each digit is the last decimal digit of a generator state
// seeded from n. The state is unsigned, so its multiplication wraps in a defined way. The length
// must be at least 1, because the first digit is overwritten.
std::string digits(int n, size_t length) {
  std::string out;
  unsigned value = 6222020u + static_cast<unsigned>(n) * 7919u;
  while (out.size() < length) {
    out += static_cast<char>('0' + value % 10);
    value = value * 1103515245u + 12345u;
    value %= 2147483647u;
  }
  out[0] = '6';
  return out;
}

// Where a policy stands in its year, kept with it and read against the
// server's clock: its premium due today or some days ahead (待缴费), due some
// days ago within the sixty days' grace (宽限期), or paid some days ago for
// the year (已缴费).
enum class Standing { kAwaiting, kGrace, kPaid };

constexpr int kGraceDays = 60;

// Stores demo policy n. Apart from the two agents everything follows from n, so each run seeds the
// same policies relative to today.
bool insertPayment(SimDatabase& db, int n, int64_t writer, int64_t serving) {
  char code[32];
  // The code is unique for each n, as the primary key needs: n = 1 gives 88610020260131. Its fixed
  // width makes text order follow n.
  std::snprintf(code, sizeof code, "8861%010d", 20260000 + n * 131);
  const int periods = 3 + n % 6;  // 3 to 8 past payments
  const bool cash = n == 2;
  const bool shortAccount = n == 5;
  // Worked through: n = 4 awaits payment with days = -12, due in twelve days; n = 5 is in grace, 1
  // + 35 = 36 days late; n = 6 is paid, 5 + 138 = 143 days ago. Grace stays within 1 to 50 days
  // and paid within 5 to 304, so a paid policy's next due date is still ahead.
  const auto standing =
      n % 4 == 0 ? Standing::kAwaiting : (n % 4 == 1 ? Standing::kGrace : Standing::kPaid);
  // Days from the due date of the year under way to today: the first
  // policy's premium falls due today.
  const int days = standing == Standing::kAwaiting ? -((n * 3) % 25)
                   : standing == Standing::kGrace  ? 1 + (n * 7) % (kGraceDays - 10)
                                                   : 5 + (n * 23) % 300;
  // Holder and insured are never the same entry: their indexes differ by 2n + 5, which is odd and
  // so no multiple of 16. Product and premium share an index, so a product keeps its price.
  nlohmann::json m = {{"policyCode", code},
                      {"holderName", kHolders[n % 16]},
                      {"insuredName", kHolders[(n * 3 + 5) % 16]},
                      {"productName", kPaymentProducts[n % 6]},
                      {"prem", kPaymentPrems[n % 6]},
                      {"payMode", cash ? "现金" : "银行转账"},
                      {"bankName", cash ? "" : kBanks[n % 5]},
                      {"standing", static_cast<int>(standing)},
                      {"dueDaysAgo", days},
                      {"periods", periods}};
  // Policy 5 has a three-digit account and the cash policy no "bankAccount" at all; the others get
  // 16 to 19 digits.
  if (shortAccount)
    m["bankAccount"] = "885";
  else if (!cash)
    m["bankAccount"] = digits(n, 16 + static_cast<size_t>(n % 4));
  // Odd n gets source "10001", for which rowGroupsOf adds the beneficiary group.
  return db.execute(
      "INSERT INTO payment_policies (policy_code, writer_id, serving_id, source_id, members)"
      " VALUES (?,?,?,?,?)",
      {std::string(code), writer, serving, std::string(n % 2 ? "10001" : "10000"),
       service::compactJson(m)});
}

// The dated members of a policy as of today: the due date shown, its state
// and the payments made, each period paid on its due date, oldest first.
void datePayments(nlohmann::json& m) {
  // Without a standing there is nothing to date. As the standing is erased at the end, a second
  // call changes nothing.
  if (!m.contains("standing")) return;
  const auto standing = static_cast<Standing>(service::integerValue(m["standing"]));
  const int days = static_cast<int>(service::integerValue(m["dueDaysAgo"]));
  const int periods = static_cast<int>(service::integerValue(m["periods"]));
  // Negative days lie ahead: -12 puts the due date twelve days after today.
  const CivilDay due = civilDayFrom(daysSinceEpoch(simToday()) - days);
  // The latest period paid is this year's, or last year's for a premium
  // still to pay; each period's day is counted from this year's due date.
  const int lastPaid = standing == Standing::kPaid ? 0 : -1;
  nlohmann::json history = nlohmann::json::array();
  for (int p = 0; p < periods; ++p) {
    // The offsets end at lastPaid. Three periods give -3, -2, -1 years while a premium is open,
    // and -2, -1, 0 once it is paid.
    const std::string day = dayText(yearsLater(due, lastPaid + p - periods + 1));
    history.push_back({{"payPeriod", "第" + std::to_string(p + 1) + "期"},
                       {"payDueDate", day},
                       {"payDate", day},
                       {"payPrem", m.value("prem", "")}});
  }
  // A paid policy shows next year's due date; otherwise the open one is shown, which in grace has
  // already passed.
  m["payDueDate"] = dayText(standing == Standing::kPaid ? yearsLater(due, 1) : due);
  m["payState"] = standing == Standing::kAwaiting ? "待缴费"
                  : standing == Standing::kGrace  ? "宽限期"
                                                  : "已缴费";
  m["list"] = std::move(history);
  // These three only feed the calculation above and must not reach the callers' JSON.
  m.erase("standing");
  m.erase("dueDaysAgo");
  m.erase("periods");
}

// The indexes follow the column order of kPaymentColumns. Members that do not parse become an
// empty object, which datePayments leaves alone, so the policy still has its code and agents.
PaymentPolicy policyOf(const SqlRow& row) {
  auto members = service::parseJson(textOf(row[4])).value_or(nlohmann::json::object());
  datePayments(members);
  return {textOf(row[0]), integerOf(row[1]), integerOf(row[2]), textOf(row[3]), std::move(members)};
}

// The trailing space lets callers append their WHERE clause directly.
constexpr const char* kPaymentColumns =
    "SELECT policy_code, writer_id, serving_id, source_id, members FROM payment_policies ";

}  // namespace

std::optional<std::vector<PaymentPolicy>> paymentPoliciesOf(SimDatabase& db, int64_t agentId,
                                                            bool own) {
  // A policy the agent both writes and serves counts as own, so the associated list excludes it.
  // That clause has two placeholders and needs the id twice.
  const std::string where = own ? "WHERE writer_id = ?" : "WHERE serving_id = ? AND writer_id <> ?";
  std::vector<SqlValue> values = {agentId};
  if (!own) values.push_back(agentId);
  const auto rows = db.query(kPaymentColumns + where + " ORDER BY policy_code", values);
  if (!rows) return std::nullopt;
  std::vector<PaymentPolicy> out;
  for (const auto& row : *rows) out.push_back(policyOf(row));
  return out;
}

Found<PaymentPolicy> paymentPolicyFor(SimDatabase& db, int64_t agentId,
                                      const std::string& policyCode) {
  // The agent is part of the condition, so a policy of other agents looks the same as one that
  // does not exist.
  auto row = db.queryOne(
      std::string(kPaymentColumns) + "WHERE policy_code = ? AND (writer_id = ? OR serving_id = ?)",
      {policyCode, agentId, agentId});
  if (!row) return {std::nullopt, row.readFailed};
  return {policyOf(*row), false};
}

// Writer and serving agent stay 0 and there is no payment history, as the list item names neither.
// The holder also stands as the insured.
PaymentPolicy listedPolicy(const nlohmann::json& item, const std::string& holder) {
  auto text = [&](const char* name) { return service::textValue(service::member(item, name)); };
  const std::string code = text("policyCode");
  // The policy's next anniversary from today is its yearly due date; an
  // ended policy has none.
  std::string due;
  const auto millis = service::integerValue(service::member(item, "validateDate"));
  const auto endMillis = service::integerValue(service::member(item, "endDate"));
  const long today = daysSinceEpoch(simToday());
  // Without a positive start date the due date stays empty. An end date of 0 or less means no end;
  // otherwise 86400000 milliseconds a day turn it into a day number to compare with today's.
  if (millis > 0 && (endMillis <= 0 || endMillis / 86400000 > today)) {
    const std::time_t t = static_cast<std::time_t>(millis / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    const CivilDay start = civilDayOf(tm);
    // For a start on 2015-03-10 and today 2024-06-01, this year's date 2024-03-10 has passed, so
    // the next line takes 2025-03-10. An anniversary that falls today is kept.
    CivilDay next = yearsLater(start, simToday().year - start.year);
    if (daysSinceEpoch(next) < today) next = yearsLater(start, simToday().year - start.year + 1);
    due = dayText(next);
  }
  // The last character of the code picks the premium, so a policy keeps its price: '3' is 51, and
  // 51 % 6 = 3 gives 5000.00. The unsigned cast keeps the index from going negative, and an empty
  // code uses 0.
  const size_t n = code.empty() ? 0 : static_cast<unsigned char>(code.back());
  nlohmann::json m = {{"policyCode", code},
                      {"holderName", holder},
                      {"insuredName", holder},
                      {"productName", text("productName")},
                      {"prem", kPaymentPrems[n % 6]},
                      {"payMode", "银行转账"},
                      {"payDueDate", due},
                      {"payState", text("stateDesc")}};
  return {code, 0, 0, text("sourceId"), m};
}

Found<PaymentPolicy> detailPolicyFor(SimDatabase& db, int64_t agentId,
                                     const std::string& policyCode) {
  // The first place that holds it answers; a place that cannot be read
  // answers a failure, never "not found" from the places after it.
  for (auto find : {paymentPolicyFor, purchasedPolicyFor, personPolicyFor}) {
    // The searches share one signature, which the braced list needs to deduce its type; a further
    // place must have it too.
    auto policy = find(db, agentId, policyCode);
    if (policy || policy.readFailed) return policy;
  }
  return {};
}

nlohmann::json paymentRowOf(const PaymentPolicy& policy) {
  nlohmann::json row = nlohmann::json::object();
  for (const char* member :
       {"policyCode", "holderName", "productName", "prem", "payDueDate", "payState"})
    row[member] = service::member(policy.members, member);
  return row;
}

nlohmann::json rowGroupsOf(const PaymentPolicy& policy) {
  const auto& m = policy.members;
  auto text = [&](const char* name) { return service::textValue(service::member(m, name)); };
  auto row = [](const std::string& name, const std::string& value) {
    return nlohmann::json{{"rowName", name}, {"rowValue", value}};
  };
  nlohmann::json groups = nlohmann::json::array();
  groups.push_back({{"groupTitle", "保单信息"},
                    {"rows",
                     {row("保单号", text("policyCode")), row("缴费方式", text("payMode")),
                      row("应缴日期", text("payDueDate")), row("缴费状态", text("payState"))}}});
  // The middle row is built by hand because the row helper always writes a "rowName".
  groups.push_back({{"groupTitle", "险种信息"},
                    {"rows",
                     {row("险种名称", text("productName")),
                      {{"rowValue", "主险"}},
                      row("保费(元)", text("prem"))}}});
  groups.push_back(
      {{"groupTitle", "投保人信息"},
       {"rows", {row("投保人", text("holderName")), row("被保险人", text("insuredName"))}}});
  if (policy.sourceId == "10001")
    groups.push_back({{"groupTitle", "受益人信息"}, {"rows", {row("受益人", "法定")}}});
  return groups;
}

bool seedPaymentPolicies(SimDatabase& db) {
  if (!db.execute("CREATE TABLE payment_policies (policy_code TEXT PRIMARY KEY,"
                  " writer_id INTEGER NOT NULL, serving_id INTEGER NOT NULL,"
                  " source_id TEXT NOT NULL, members TEXT NOT NULL)"))
    return false;
  // n runs on through the three loops, which keeps the codes apart. The standing, the cash policy
  // and the short account all hang on n, so changing a count or the order of the loops moves these
  // cases to other policies or agents.
  int n = 0;
  // agent01: 11 of its own and 4 associated (written by agent02).
  for (int i = 0; i < 11; ++i)
    if (!insertPayment(db, n++, kAgent01, kAgent01)) return false;
  for (int i = 0; i < 4; ++i)
    if (!insertPayment(db, n++, kAgent02, kAgent01)) return false;
  // These are n = 15 to 17. With the four above, agent02 has seven policies of its own.
  for (int i = 0; i < 3; ++i)
    if (!insertPayment(db, n++, kAgent02, kAgent02)) return false;
  return true;
}

}  // namespace agentsim
