/*
 * Builds one Sale record out of two tables and turns it into the JSON that the different inquiries
 * answer with. deviceSales works out the stage from the payment time, while earlierSales turns
 * stored relative days into dates; salesOf joins the two lists, and the single lookups search the
 * result. The row and detail functions take a finished Sale, so number, stage and days agree
 * between answers. Sales are built anew at each read because the stage depends on the clock.
 * seedPrecollectSales has to run first, since both queries select columns it adds.
 */
#include "precollect_sales.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "demo_world.h"
#include "money.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

std::string localText(double seconds, const char* pattern) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, pattern, &local);
  return text;
}

double realOrZero(const SqlValue& value) {
  if (std::holds_alternative<double>(value)) return std::get<double>(value);
  if (std::holds_alternative<int64_t>(value)) return static_cast<double>(std::get<int64_t>(value));
  return 0;
}

// "1_1" single, "2_10" ten yearly premiums.
std::string chargeText(const std::string& charge) {
  const auto underscore = charge.find('_');
  if (underscore == std::string::npos) return "";
  if (charge.substr(0, underscore) == "1") return "趸交";
  return charge.substr(underscore + 1) + "年交";
}

// A sale made on the device: its state as the payment left it, moved on by
// the days since it was paid.
std::string deviceStage(const std::string& state, double paidAt) {
  // Only a paid sale moves with the clock. The longer limit is tested first, because a sale past
  // three days is past one day too: 80000 seconds after payment gives prepaid, 90000 underwriting,
  // 259200 accepted. An unknown state counts as awaiting payment.
  if (state == "failed") return kSaleFailed;
  if (state == "batch") return kSaleBatch;
  if (state != "paid") return kSaleAwaiting;
  const double since = simTime() - paidAt;
  if (since >= kSaleAcceptedAfter) return kSaleAccepted;
  if (since >= kSaleUnderwritingAfter) return kSaleUnderwriting;
  return kSalePrepaid;
}

std::optional<std::vector<Sale>> deviceSales(SimDatabase& db, int64_t agentId) {
  std::vector<Sale> sales;
  auto rows = db.query(
      "SELECT policy_id, send_code, real_name, certi_code, insured_name, insured_certi,"
      " product_name, charge_text, prem, time, state, paid_time FROM payment_applications"
      " WHERE agent_id = ? ORDER BY policy_id DESC",
      {agentId});
  if (!rows) return std::nullopt;
  for (const auto& r : *rows) {
    Sale s;
    s.policyId = integerOf(r[0]);
    s.sendCode = textOf(r[1]);
    s.holderName = textOf(r[2]);
    s.holderCerti = textOf(r[3]);
    s.insuredName = textOf(r[4]);
    s.insuredCerti = textOf(r[5]);
    s.productName = textOf(r[6]);
    s.chargeText = textOf(r[7]);
    s.prem = yuanText(integerOf(r[8]));
    s.madeTime = textOf(r[9]);
    const double paidAt = realOrZero(r[11]);
    s.stage = deviceStage(textOf(r[10]), paidAt);
    // A null paid_time was read as 0 and gives no paidDay. Without one, acceptDay stays empty and
    // dueDay falls back to the day made.
    if (textOf(r[10]) == "paid" && paidAt > 0) s.paidDay = localText(paidAt, "%Y-%m-%d");
    sales.push_back(std::move(s));
  }
  return sales;
}

// The earlier pre-collections keep their times as days before the world's
// making day and the time of day ("3 10:20") and their numbers' day as "#"
// ("YS#00018"): a number written down keeps answering as the clock moves on.
void dateEarlierSale(Sale& sale, const std::string& time) {
  // Call this once sendCode and stage are set, since it rewrites the first and reads the second.
  // With 3 days back, "YS#00018" becomes "YS", the eight digits of that day, then "00018".
  int daysBack = 0, hour = 0, minute = 0;
  char tail = 0;
  sale.madeTime = time;
  // Exactly three conversions mean a relative time. Trailing text makes it four through tail, and
  // a full date such as "2026-12-01 10:20" stops after two, so a time that is already dated stays
  // as stored.
  if (std::sscanf(time.c_str(), "%d %d:%d%c", &daysBack, &hour, &minute, &tail) != 3 ||
      time.find('-') != std::string::npos)
    return;
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d:%02d", worldDayText(daysBack).c_str(), hour, minute);
  sale.madeTime = text;
  if (auto mark = sale.sendCode.find('#'); mark != std::string::npos)
    sale.sendCode.replace(mark, 1, worldDayText(daysBack, "%Y%m%d"));
  if (sale.stage == kSalePrepaid) sale.paidDay = worldDayText(daysBack);
}

std::optional<std::vector<Sale>> earlierSales(SimDatabase& db, int64_t agentId) {
  std::vector<Sale> sales;
  auto rows = db.query(
      "SELECT policy_id, send_code, real_name, insured_name, product_name, charge_text, prem,"
      " time, state_desc FROM precollect_applications WHERE agent_id = ? ORDER BY policy_id",
      {agentId});
  if (!rows) return std::nullopt;
  for (const auto& r : *rows) {
    Sale s;
    s.policyId = integerOf(r[0]);
    s.sendCode = textOf(r[1]);
    s.holderName = textOf(r[2]);
    s.holderCerti = castMember(s.holderName).idNumber();
    s.insuredName = textOf(r[3]);
    s.insuredCerti = castMember(s.insuredName).idNumber();
    s.productName = textOf(r[4]);
    s.chargeText = textOf(r[5]);
    s.prem = textOf(r[6]);
    s.stage = textOf(r[8]);
    dateEarlierSale(s, textOf(r[7]));
    sales.push_back(std::move(s));
  }
  // Sorting has to wait until the times are dated: as raw text, "13 16:37" would rank below "3
  // 10:20". The stable sort keeps sales of the same minute in policy_id order.
  std::stable_sort(sales.begin(), sales.end(),
                   [](const Sale& a, const Sale& b) { return a.madeTime > b.madeTime; });
  return sales;
}

nlohmann::json row(const char* name, std::string value) {
  return {{"rowName", name}, {"rowValue", std::move(value)}};
}

// A person as the detail shows them: sex and age read from the ID number.
nlohmann::json personGroup(const char* title, const std::string& name, const std::string& id) {
  std::string sex, age;
  // Only an 18-character number is read: characters 7 to 14 are the birth date, so "19900307"
  // becomes "1990-03-07", and the 17th is odd for men. Other lengths leave sex and age empty.
  if (id.size() == 18) {
    sex = (id[16] - '0') % 2 ? "M" : "F";
    const int years = ageToday(id.substr(6, 4) + "-" + id.substr(10, 2) + "-" + id.substr(12, 2));
    if (years >= 0) age = std::to_string(years);
  }
  return {{"groupTitle", title},
          {"rows",
           {row("姓名", name), row("性别", sex), row("年龄", age), row("职业类别", "2"),
            row("证件号码", id)}}};
}

std::string madeDay(const Sale& sale) {
  return sale.madeTime.substr(0, 10);
}

// The day a sale's premium is due: a week after it was made while it waits
// for it (today, once that week is over: it is still payable), else the
// day it was paid (or made).
std::string dueDay(const Sale& sale) {
  CivilDay made;
  // A sale made 3 days ago is due in 4 days; for one made 10 days ago the week ended 3 days back,
  // so today wins. A day that cannot be parsed falls through to the return below.
  if (sale.stage == kSaleAwaiting && parseCivilDay(madeDay(sale), made))
    return dayText(civilDayFrom(std::max(daysSinceEpoch(made) + 7, daysSinceEpoch(simToday()))));
  return sale.paidDay.empty() ? madeDay(sale) : sale.paidDay;
}

// The day a paid sale was accepted ("" before).
std::string acceptDay(const Sale& sale) {
  // The 3 days added below mirror kSaleAcceptedAfter, so change them together: paid on 2026-12-01
  // gives 2026-12-04.
  if (sale.stage != kSaleAccepted || sale.paidDay.empty()) return "";
  CivilDay paid;
  if (!parseCivilDay(sale.paidDay, paid)) return "";
  return dayText(civilDayFrom(daysSinceEpoch(paid) + 3));
}

}  // namespace

std::string saleNumber(const std::string& compactDay, int64_t serial) {
  // The remainder keeps five digits: serial 18 gives "00018" and 123456 gives "23456", so serials
  // 100000 apart on one day share a number.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05lld", static_cast<long long>(serial % 100000));
  return "YS" + compactDay + digits;
}

// One failed query gives no value instead of a partial list. Device sales stay in front, so
// saleWhere meets them first if an id or number occurs twice.
std::optional<std::vector<Sale>> salesOf(SimDatabase& db, int64_t agentId) {
  auto sales = deviceSales(db, agentId);
  auto earlier = earlierSales(db, agentId);
  if (!sales || !earlier) return std::nullopt;
  for (auto& sale : *earlier) sales->push_back(std::move(sale));
  return sales;
}

namespace {

// Searches the built list rather than the tables, because an earlier sale's stored number still
// holds "#" and would not match the dated one. Another agent's sale counts as not found. A failed
// read comes back as failed(), apart from the empty result for no match. The hit can be moved out
// because the list ends with this call.
template <typename Matches>
Found<Sale> saleWhere(SimDatabase& db, int64_t agentId, Matches matches) {
  auto sales = salesOf(db, agentId);
  if (!sales) return Found<Sale>::failed();
  for (auto& sale : *sales)
    if (matches(sale)) return {std::move(sale), false};
  return {};
}

}  // namespace

Found<Sale> saleByPolicyId(SimDatabase& db, int64_t agentId, int64_t policyId) {
  return saleWhere(db, agentId, [&](const Sale& sale) { return sale.policyId == policyId; });
}

Found<Sale> saleBySendCode(SimDatabase& db, int64_t agentId, const std::string& sendCode) {
  return saleWhere(db, agentId, [&](const Sale& sale) { return sale.sendCode == sendCode; });
}

// Failed and batch transfers, like unknown stages, land in tab 3 with those awaiting payment;
// underwriting shares tab 4 with prepaid.
int64_t managementTab(const Sale& sale) {
  if (sale.stage == kSaleAccepted) return 5;
  if (sale.stage == kSalePrepaid || sale.stage == kSaleUnderwriting) return 4;
  return 3;
}

nlohmann::json precollectRow(const Sale& sale) {
  return {{"realName", sale.holderName}, {"insuredName", sale.insuredName},
          {"stateDesc", sale.stage},     {"prem", sale.prem},
          {"time", sale.madeTime},       {"sendCode", sale.sendCode}};
}

nlohmann::json managementRow(const Sale& sale) {
  return {{"policyId", sale.policyId},       {"state", sale.stage},  {"realName", sale.holderName},
          {"productName", sale.productName}, {"premSum", sale.prem}, {"dueTime", dueDay(sale)},
          {"sendCode", sale.sendCode}};
}

nlohmann::json managementDetail(const Sale& sale) {
  // The explicit array() keeps the four groups a JSON array; a plain nlohmann brace list turns
  // into an object when each element is a pair starting with a string, as inside the groups.
  return nlohmann::json::array({personGroup("投保人信息", sale.holderName, sale.holderCerti),
                                personGroup("被保险人信息", sale.insuredName, sale.insuredCerti),
                                {{"groupTitle", "投保险种"},
                                 {"rows",
                                  {row("险种名称", sale.productName), row("保费(元)", sale.prem),
                                   row("缴费期间", sale.chargeText)}}},
                                {{"groupTitle", "投保详情"},
                                 {"rows",
                                  {row("投保单号", sale.sendCode), row("投保状态", sale.stage),
                                   row("投保日期", madeDay(sale)), row("缴费方式", "银行转账")}}}});
}

nlohmann::json progressRow(const Sale& sale, const std::string& agentName) {
  const bool accepted = sale.stage == kSaleAccepted;
  // An accepted sale's policy code swaps the leading "YS" for "8861": "YS2026120100018" gives
  // "88612026120100018". substr(2) throws if sendCode has fewer than two characters.
  return {{"sendCode", sale.sendCode},
          {"policyCode", accepted ? "8861" + sale.sendCode.substr(2) : ""},
          {"holderName", sale.holderName},
          {"insuredName", sale.insuredName},
          {"productName", sale.productName},
          {"prem", sale.prem},
          {"payMode", sale.chargeText},
          {"applyDate", madeDay(sale)},
          {"acceptDate", acceptDay(sale)},
          {"acceptStatus", sale.stage},
          {"agentName", agentName},
          {"organName", "北京分公司朝阳支公司"},
          {"selfpolFlag", "N"},
          {"assign", "N"},
          {"havePolicyTrouble", "N"}};
}

void recordSaleParties(SimDatabase& db, int64_t policyId, const nlohmann::json& application,
                       const std::string& productName) {
  const auto& insured = service::member(application, "insured");
  const auto& products = service::member(application, "products");
  // Only the first product supplies the charge; a missing or empty list becomes an empty object.
  // The pending row must exist already, as an UPDATE that matches no policy_id changes nothing.
  const nlohmann::json product =
      products.is_array() && !products.empty() ? products[0] : nlohmann::json::object();
  db.execute(
      "UPDATE payment_applications SET insured_name = ?, insured_certi = ?, product_name = ?,"
      " charge_text = ? WHERE policy_id = ?",
      {service::textValue(service::member(insured, "realName")),
       service::textValue(service::member(insured, "certiCode")), productName,
       chargeText(service::textValue(service::member(product, "charge"))), policyId});
}

bool seedPrecollectSales(SimDatabase& db) {
  // The order matters: the UPDATEs fill columns that the ALTERs add, and both tables have to
  // exist. A second run fails at the first step, because the column is already there. prem is
  // text, hence the CAST: 100000.00 gives a single payment, 12000.00 three years and 5000.00 ten.
  const char* steps[] = {
      "ALTER TABLE payment_applications ADD COLUMN insured_name TEXT NOT NULL DEFAULT ''",
      "ALTER TABLE payment_applications ADD COLUMN insured_certi TEXT NOT NULL DEFAULT ''",
      "ALTER TABLE payment_applications ADD COLUMN product_name TEXT NOT NULL DEFAULT ''",
      "ALTER TABLE payment_applications ADD COLUMN charge_text TEXT NOT NULL DEFAULT ''",
      "ALTER TABLE payment_applications ADD COLUMN paid_time REAL",
      "ALTER TABLE precollect_applications ADD COLUMN insured_name TEXT NOT NULL DEFAULT ''",
      "ALTER TABLE precollect_applications ADD COLUMN product_name TEXT NOT NULL DEFAULT ''",
      "ALTER TABLE precollect_applications ADD COLUMN charge_text TEXT NOT NULL DEFAULT ''",
      // The earlier pre-collections insured their holders.
      "UPDATE precollect_applications SET insured_name = real_name,"
      " product_name = '稳盈两全保险(万能型)'",
      "UPDATE precollect_applications SET charge_text = CASE"
      " WHEN CAST(prem AS REAL) >= 100000 THEN '趸交' WHEN CAST(prem AS REAL) >= 10000 THEN '3年交'"
      " ELSE '10年交' END",
  };
  for (const char* sql : steps)
    if (!db.execute(sql)) return false;
  return true;
}

}  // namespace agentsim
