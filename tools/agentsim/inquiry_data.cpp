/*
 * Applications and their problem items are stored as JSON text, with days counted back from the
 * clock and turned into dates when a row is read. An agent's own list joins these rows with his
 * pre-collected sales, both brought into the same Application form so that they can be sorted
 * together. Seeding derives everything from a running number, so the demo data comes out alike
 * each time apart from its dates. seedReplyDeadlines reworks the stored problem items and needs
 * them seeded first.
 */
#include "inquiry_data.h"

#include <algorithm>
#include <ctime>

#include "agents.h"
#include "precollect_sales.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

const auto& kInquiryPeople = kDemoPeople;
const auto& kInquiryProducts = kDemoProducts;
const auto& kInquiryPrems = kDemoPrems;
const char* const kPayModes[] = {"年缴", "月缴", "趸缴"};
const char* const kInquiryStates[] = {"已承保", "核保中", "待补充资料", "人工核保", "已撤件"};

std::tm localDay(int daysBack) {
  return worldDay(daysBack);
}

std::string format(const std::tm& tm, const char* pattern) {
  char buf[32];
  std::strftime(buf, sizeof buf, pattern, &tm);
  return buf;
}

// The flags come in the forms the server is known to send.
nlohmann::json flag(int n, bool set) {
  // The number picks the form and set picks the value: a set flag is "Y" for 0, the JSON value
  // true for 1, "1" for 2 and "Y" again for 3. readsTrue understands all of them.
  switch (n % 4) {
    case 0:
      return set ? "Y" : "N";
    case 1:
      return set;
    case 2:
      return set ? "1" : "0";
    default:
      return set ? "Y" : "N";
  }
}

// The serial number runs on across calls and decides names, product, state and flags, so adding or
// moving a call in seedApplications changes every application seeded after it.
struct Seeder {
  SimDatabase& db;
  int serial = 0;

  static constexpr int kReplyDays = 10;  // a problem item's days to its reply
  bool application(int64_t writer, int64_t serving, const char* agentName, int daysBack) {
    // For n = 1 the code is 1020, 2601 and 100268 joined: 10202601100268. The last part grows by
    // 37 each time, which keeps send_code, the primary key, unique.
    const int n = serial++;
    char code[32];
    std::snprintf(code, sizeof code, "1020%04d%06d", 2600 + n % 7, 100231 + n * 37);
    const std::string sendCode = code;
    const char* state = kInquiryStates[n % 5];
    const bool accepted = std::string(state) == "已承保";
    const bool trouble = n % 3 == 1;
    // The indexes of holder and insured differ by 4n + 3 before the remainder, an odd number and
    // so never a multiple of 14: the two are never the same entry. The acceptance comes five days
    // after the application but not after today, so one made 3 days back is accepted today.
    nlohmann::json m = {
        {"sendCode", sendCode},
        {"policyCode", accepted ? "8861" + sendCode.substr(4) : ""},
        {"holderName", kInquiryPeople[n % 14]},
        {"insuredName", kInquiryPeople[(n * 5 + 3) % 14]},
        {"productName", kInquiryProducts[n % 6]},
        {"prem", kInquiryPrems[n % 6]},
        {"payMode", kPayModes[n % 3]},
        {"applyDate", relativeDay(daysBack)},
        {"acceptDate", accepted ? relativeDay(std::max(0, daysBack - 5)) : ""},
        {"acceptStatus", state},
        {"agentName", agentName},
        {"organName", n % 2 ? "北京分公司朝阳支公司" : "北京分公司海淀支公司"},
        {"selfpolFlag", flag(n, n % 5 == 0)},
        {"assign", flag(n + 1, n % 4 == 2)},
        {"havePolicyTrouble", flag(n + 2, trouble)},
    };
    if (!db.execute("INSERT INTO applications (send_code, writer_id, serving_id, apply_day,"
                    " members) VALUES (?,?,?,?,?)",
                    {sendCode, writer, serving, relativeDay(daysBack), service::compactJson(m)}))
      return false;
    if (!trouble) return true;
    static const char* const kTypes[] = {"体检通知", "补充告知", "财务核实", "契约调查"};
    static const char* const kContents[] = {
        "请被保险人于十个工作日内到指定医院进行体检。", "请投保人补充告知近两年的住院及手术情况。",
        "请核实投保人的年收入及缴费能力。", "请业务员配合完成契约调查并提交调查报告。"};
    // Only numbers with n % 3 == 1 get here, so this comes to 2. The first item is open and has to
    // be returned, the second is already answered.
    const int items = 1 + n % 3;
    for (int i = 0; i < items; ++i) {
      char itemId[32];
      std::snprintf(itemId, sizeof itemId, "WT%s%02d", sendCode.substr(8).c_str(), i + 1);
      // Issued two days after the application (never after today), to be
      // answered within ten days of its issue: ahead of today while it is
      // young.
      const int issued = std::max(0, daysBack - 2);
      nlohmann::json item = {{"itemId", itemId},
                             {"itemType", kTypes[(n + i) % 4]},
                             {"issueDate", relativeDay(issued)},
                             {"replyDeadline", relativeDay(issued - kReplyDays)},
                             {"itemState", i == 0 ? "待处理" : "已回复"},
                             {"handlerName", i == 0 ? "核保员 钱进" : "核保员 孔敏"},
                             {"itemContent", kContents[(n + i) % 4]},
                             {"needReturn", i == 0 ? "Y" : "N"}};
      if (!db.execute("INSERT INTO problem_items (send_code, item_id, position, members)"
                      " VALUES (?,?,?,?)",
                      {sendCode, std::string(itemId), int64_t{i}, service::compactJson(item)}))
        return false;
    }
    return true;
  }
};

// A seeded application keeps its days relative to the clock ("~D"): they
// are read on the clock now.
Application applicationOf(const SqlRow& row) {
  // The indexes follow the column order of kApplicationColumns. Members that do not parse become
  // an empty object, so one bad row does not fail the whole list.
  Application a;
  a.sendCode = textOf(row[0]);
  a.writerId = integerOf(row[1]);
  a.servingId = integerOf(row[2]);
  a.applyDay = relativeDayText(textOf(row[3]));
  // Without dashes the day is year, month and day in fixed width, so comparing the texts compares
  // the dates; applicationsOf sorts by that.
  a.applyDay.erase(std::remove(a.applyDay.begin(), a.applyDay.end(), '-'), a.applyDay.end());
  a.members = service::parseJson(textOf(row[4])).value_or(nlohmann::json::object());
  readKeptDays(a.members, {"applyDate", "acceptDate"});
  return a;
}

// A pre-collected sale as the underwriting progress reads it: the agent's
// own business, applied for the day it was made.
Application saleApplication(SimDatabase& db, int64_t agentId, const Sale& sale) {
  Application a;
  a.sendCode = sale.sendCode;
  a.writerId = agentId;
  a.servingId = agentId;
  const auto agent = findAgentById(db, agentId);
  a.members = progressRow(sale, agent ? agent->realName : "");
  // progressRow has to supply applyDate as a string, since get throws on any other type.
  a.applyDay = a.members["applyDate"].get<std::string>();
  a.applyDay.erase(std::remove(a.applyDay.begin(), a.applyDay.end(), '-'), a.applyDay.end());
  return a;
}

constexpr const char* kApplicationColumns =
    "SELECT send_code, writer_id, serving_id, apply_day, members FROM applications ";

}  // namespace

std::string trimmedText(const std::string& text) {
  // Text of nothing but blanks ends at the next line, so the search from the end always finds a
  // character.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool readsTrue(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  // The first character decides: "Y", "true" and "1" read as true, while "N", "false", "0" and
  // empty text read as false. "01" is false too, because it starts with 0.
  const std::string text = trimmedText(service::textValue(value));
  return !text.empty() && std::string("YyTt123456789").find(text[0]) != std::string::npos;
}

std::string dayCompact(int daysBack) {
  return format(localDay(daysBack), "%Y%m%d");
}

std::string dayDashed(int daysBack) {
  return format(localDay(daysBack), "%Y-%m-%d");
}

std::optional<std::vector<Application>> applicationsOf(SimDatabase& db, int64_t agentId, bool own) {
  // The served list leaves out what the agent wrote himself, so an application he both wrote and
  // serves appears only in his own list.
  const std::string where = own ? "WHERE writer_id = ?" : "WHERE serving_id = ? AND writer_id <> ?";
  std::vector<SqlValue> values = {agentId};
  if (!own) values.push_back(agentId);
  const auto rows = db.query(kApplicationColumns + where + " ORDER BY send_code", values);
  if (!rows) return std::nullopt;
  std::vector<Application> out;
  for (const auto& row : *rows) out.push_back(applicationOf(row));
  if (own) {
    // Sales that cannot be read fail the whole list, so the caller does not take a shortened list
    // for a complete one.
    const auto sales = salesOf(db, agentId);
    if (!sales) return std::nullopt;
    for (const auto& sale : *sales) out.push_back(saleApplication(db, agentId, sale));
  }
  // Newest first. The sort is stable: within a day, stored applications keep their send_code order
  // and come before the sales.
  std::stable_sort(out.begin(), out.end(), [](const Application& a, const Application& b) {
    return a.applyDay > b.applyDay;
  });
  return out;
}

Found<Application> applicationFor(SimDatabase& db, int64_t agentId, const std::string& sendCode) {
  // The agent has to be the writer or the serving one; an application of others is answered like
  // an unknown code. Sales are looked up only when no stored row matches, and a failed read is
  // reported apart from not found.
  auto row = db.queryOne(std::string(kApplicationColumns) +
                             "WHERE send_code = ? AND (writer_id = ? OR serving_id = ?)",
                         {sendCode, agentId, agentId});
  if (row.readFailed) return Found<Application>::failed();
  if (row) return {applicationOf(*row), false};
  auto sale = saleBySendCode(db, agentId, sendCode);
  if (!sale) return {std::nullopt, sale.readFailed};
  return {saleApplication(db, agentId, *sale), false};
}

std::optional<nlohmann::json> problemItemsOf(SimDatabase& db, const std::string& sendCode) {
  const auto rows = db.query(
      "SELECT members FROM problem_items WHERE send_code = ? ORDER BY position", {sendCode});
  if (!rows) return std::nullopt;
  nlohmann::json items = nlohmann::json::array();
  for (const auto& row : *rows)
    items.push_back(service::parseJson(textOf(row[0])).value_or(nlohmann::json::object()));
  // The days are resolved for the whole array at once, after the rows are parsed.
  readKeptDays(items, {"issueDate", "replyDeadline"});
  return items;
}

nlohmann::json pageOf(const nlohmann::json& rows, const nlohmann::json& pageNoValue,
                      const std::string& listKey, int64_t pageSize) {
  const int64_t pageNo = std::max<int64_t>(1, service::integerValue(pageNoValue));
  const int64_t total = static_cast<int64_t>(rows.size());
  nlohmann::json page = nlohmann::json::array();
  // Checked before the multiplication, so a huge page number cannot overflow it. With 23 rows and
  // a page size of 10, page 3 holds rows 20 to 22 and page 4 is empty but still tells the total.
  // With 20 rows page 3 passes the check and the loop adds nothing. pageSize must not be 0.
  if (pageNo <= total / pageSize + 1) {
    const int64_t first = (pageNo - 1) * pageSize;
    for (int64_t i = first; i < std::min(total, first + pageSize); ++i)
      page.push_back(rows[static_cast<size_t>(i)]);
  }
  return {{"code", "200"},        {"message", "成功"},   {"pageNo", pageNo},
          {"pageSize", pageSize}, {"totalCount", total}, {listKey, std::move(page)}};
}

bool seedApplications(SimDatabase& db) {
  if (!db.execute("CREATE TABLE applications (send_code TEXT PRIMARY KEY,"
                  " writer_id INTEGER NOT NULL, serving_id INTEGER NOT NULL,"
                  " apply_day TEXT NOT NULL, members TEXT NOT NULL)") ||
      !db.execute("CREATE TABLE problem_items (send_code TEXT NOT NULL, item_id TEXT NOT NULL,"
                  " position INTEGER NOT NULL, members TEXT NOT NULL)"))
    return false;
  // One seeder serves all the loops below: agent01's own applications take the numbers 0 to 25,
  // those he only serves 26 to 29, and agent02's own 30 to 32.
  Seeder seed{db};
  // agent01: 23 of its own within the last two months, 3 older, and 4 that
  // agent02 wrote and agent01 serves.
  for (int i = 0; i < 23; ++i)
    if (!seed.application(kAgent01, kAgent01, "张三丰", 1 + i * 2)) return false;
  for (int days : {75, 120, 300})
    if (!seed.application(kAgent01, kAgent01, "张三丰", days)) return false;
  for (int i = 0; i < 4; ++i)
    if (!seed.application(kAgent02, kAgent01, "李秀英", 3 + i * 9)) return false;
  // agent02's own business.
  for (int i = 0; i < 3; ++i)
    if (!seed.application(kAgent02, kAgent02, "李秀英", 2 + i * 4)) return false;
  return true;
}

bool seedReplyDeadlines(SimDatabase& db) {
  // The table declares no key of its own, so the rowid is what ties each update to its row.
  auto rows = db.query("SELECT rowid, members FROM problem_items");
  if (!rows) return false;
  for (const auto& r : *rows) {
    auto item = service::parseJson(textOf(r[1]));
    // An item that cannot be read, or whose issue day is not a kept one, stays as it is and does
    // not fail the step.
    if (!item || !item->is_object()) continue;
    const std::string issued = service::textValue(service::member(*item, "issueDate"));
    // Kept days only ("~N", days before the world was made).
    if (issued.size() < 2 || issued[0] != '~' ||
        issued.find_first_not_of("0123456789", 1) != std::string::npos)
      continue;
    (*item)["replyDeadline"] = relativeDay(std::stoi(issued.substr(1)) - Seeder::kReplyDays);
    if (!db.execute("UPDATE problem_items SET members = ? WHERE rowid = ?",
                    {service::compactJson(*item), r[0]}))
      return false;
  }
  return true;
}

}  // namespace agentsim
