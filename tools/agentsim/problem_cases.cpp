/*
 * Keeps the demo problem cases in one table, with the fields to search by as columns and what the
 * list sends as JSON text in members. Reading takes two steps: caseOf rebuilds a case just as
 * stored, and shownCase then turns its relative days into dates. The list and the lookup return
 * shown cases, while settleTransfer takes the stored form because it writes the members back.
 * seedProblemCases creates the table, so it has to run before the other database functions.
 */
#include "problem_cases.h"

#include "demo_files.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

nlohmann::json caseRow(const char* name, const std::string& value) {
  return {{"rowName", name}, {"rowValue", value}};
}

struct DemoCase {
  const char* noticeCode;
  int64_t agentId;
  int status;
  const char* problemType;
  const char* holderName;
  const char* policyState;
  const char* transferAmount;  // failed transfers only
  std::vector<nlohmann::json> rows;
};

// relativeDay counts back from today, so relativeDay(-15) is a deadline 15 days ahead and
// relativeDay(57) a day 57 days past. The days stay relative in the table.
std::vector<DemoCase> demoCases() {
  return {
      // agent01, "已发放": two failed transfers, a medical examination, a
      // documents notice and a case without rows.
      {"WT2026120001",
       kAgent01,
       2,
       "1",
       "陈静",
       "转账失败",
       "3,600.00",
       {caseRow("转账银行", "中国工商银行"), caseRow("银行账号", "**** 1234"),
        caseRow("转账金额", "3,600.00"), caseRow("失败原因", "账户余额不足,请补足保费后再转账")}},
      {"WT2026120002",
       kAgent01,
       2,
       "1",
       "刘洋",
       "转账失败",
       "12,800.00",
       {caseRow("转账银行", "中国建设银行"), caseRow("转账金额", "12,800.00"),
        caseRow("失败原因", "账户已冻结")}},
      {"TJ2026120003",
       kAgent01,
       2,
       "2",
       "王芳",
       "待体检",
       nullptr,
       {caseRow("通知类型", "体检通知"), caseRow("体检项目", "血常规、心电图"),
        caseRow("截止日期", relativeDay(-15))}},
      {"ZL2026120004",
       kAgent01,
       2,
       "3",
       "赵磊",
       "待补充资料",
       nullptr,
       {caseRow("通知类型", "资料补充"), caseRow("所需资料", "被保险人身份证复印件")}},
      {"ZL2026120005", kAgent01, 2, "3", "孙丽", "待补充资料", nullptr, {}},
      // agent01, the other statuses.
      {"TJ2026110006",
       kAgent01,
       3,
       "2",
       "周强",
       "已回复",
       nullptr,
       {caseRow("通知类型", "体检通知"), caseRow("回复内容", "已完成体检")}},
      {"ZL2026110007",
       kAgent01,
       3,
       "3",
       "吴敏",
       "已回复",
       nullptr,
       {caseRow("通知类型", "资料补充")}},
      {"ZL2026100008",
       kAgent01,
       4,
       "3",
       "郑华",
       "已回销",
       nullptr,
       {caseRow("通知类型", "资料补充"), caseRow("回销日期", relativeDay(57))}},
      {"TJ2026090009",
       kAgent01,
       5,
       "2",
       "黄婷",
       "异常回销",
       nullptr,
       {caseRow("通知类型", "体检通知"), caseRow("异常原因", "体检结果异常")}},
      {"WT2026090010",
       kAgent01,
       5,
       "1",
       "林峰",
       "异常回销",
       "2,400.00",
       {caseRow("转账银行", "中国农业银行")}},
      // Other agents' cases.
      {"WT2026120011",
       kAgent02,
       2,
       "1",
       "何军",
       "转账失败",
       "5,000.00",
       {caseRow("转账银行", "中国银行"), caseRow("失败原因", "户名不符")}},
      {"ZL2026120012",
       kAgent03,
       2,
       "3",
       "马超",
       "待补充资料",
       nullptr,
       {caseRow("通知类型", "资料补充")}},
  };
}

std::optional<ProblemCase> caseOf(const SqlRow& caseRow) {
  // With exceptions off, broken JSON parses to a discarded value, which is not an object, so such
  // a row yields no case: the list skips it and the lookup finds nothing.
  auto members = nlohmann::json::parse(textOf(caseRow[3]), nullptr, false);
  if (!members.is_object()) return std::nullopt;
  return ProblemCase{textOf(caseRow[0]), integerOf(caseRow[1]),
                     static_cast<int>(integerOf(caseRow[2])), std::move(members)};
}

// A case as it is shown: its seeded days ("~D") read on the clock now.
std::optional<ProblemCase> shownCase(std::optional<ProblemCase> kept) {
  // The names say which rows hold days, so a new seeded row with a relative day needs its rowName
  // added here.
  if (kept) readKeptDays(kept->members, {"截止日期", "回销日期"});
  return kept;
}

constexpr const char* kProblemCaseColumns =
    "SELECT notice_code, agent_id, status, members FROM problem_cases";

}  // namespace

std::optional<std::vector<ProblemCase>> problemCasesOf(SimDatabase& db, int64_t agentId, int status,
                                                       const std::string& noticeCode) {
  std::vector<ProblemCase> cases;
  // A notice code narrows the search, but agent and status must still match, so a code of another
  // agent or status gives an empty list.
  auto rows = noticeCode.empty()
                  ? db.query(std::string(kProblemCaseColumns) +
                                 " WHERE agent_id = ? AND status = ? ORDER BY notice_code",
                             {agentId, int64_t{status}})
                  : db.query(std::string(kProblemCaseColumns) +
                                 " WHERE agent_id = ? AND status = ? AND notice_code = ?",
                             {agentId, int64_t{status}, noticeCode});
  if (!rows) return std::nullopt;
  for (const auto& r : *rows)
    if (auto c = shownCase(caseOf(r))) cases.push_back(std::move(*c));
  return cases;
}

namespace {

std::optional<ProblemCase> keptProblemCase(SimDatabase& db, const std::string& noticeCode) {
  // Looks up by code alone and leaves the days relative; settleTransfer compares the agent itself.
  auto caseRow =
      db.queryRow(std::string(kProblemCaseColumns) + " WHERE notice_code = ?", {noticeCode});
  return caseRow ? caseOf(*caseRow) : std::nullopt;
}

}  // namespace

std::optional<ProblemCase> findProblemCase(SimDatabase& db, const std::string& noticeCode) {
  return shownCase(keptProblemCase(db, noticeCode));
}

bool settleTransfer(SimDatabase& db, int64_t agentId, const std::string& noticeCode,
                    const std::string& policyState) {
  // The case as kept, its days still relative to the clock.
  auto found = keptProblemCase(db, noticeCode);
  // Status 2 is required, so a second call for a settled transfer returns false and leaves the
  // first state text in place. value() gives "" for a missing problemType, which fails the
  // comparison.
  if (!found || found->agentId != agentId || found->status != 2 ||
      found->members.value("problemType", "") != "1")
    return false;
  // A shown case must not be saved here, as its dates would then stand still. Status and members
  // change in one UPDATE, so the column the list filters by and the state text move together.
  found->members["policyState"] = policyState;
  return db.execute("UPDATE problem_cases SET status = 3, members = ? WHERE notice_code = ?",
                    {service::compactJson(found->members), noticeCode});
}

std::string problemCaseDocument(const ProblemCase& problemCase) {
  // A missing or non-text member gives an empty string, so its line is still printed with nothing
  // after the colon.
  const auto text = [&](const char* key) {
    const auto found = problemCase.members.find(key);
    return found != problemCase.members.end() && found->is_string() ? found->get<std::string>()
                                                                    : std::string();
  };
  std::vector<std::string> paragraphs = {"通知书编号：" + problemCase.noticeCode,
                                         "投保人：" + text("holderName"),
                                         "保单状态：" + text("policyState")};
  const auto rows = problemCase.members.find("infoRowVOs");
  if (rows != problemCase.members.end() && rows->is_array()) {
    for (const auto& row : *rows) {
      // value() throws on anything but an object, so other elements are skipped first. A case
      // without infoRowVOs, such as ZL2026120005, goes from the state line straight to the closing
      // sentence.
      if (!row.is_object()) continue;
      paragraphs.push_back(row.value("rowName", "") + "：" + row.value("rowValue", ""));
    }
  }
  paragraphs.push_back("请于十个工作日内处理本通知书所列问题。如有疑问，请联系您的代理人。");
  return demoPdf("问题件通知书", paragraphs);
}

bool seedProblemCases(SimDatabase& db) {
  if (!db.execute("CREATE TABLE problem_cases (notice_code TEXT PRIMARY KEY,"
                  " agent_id INTEGER NOT NULL, status INTEGER NOT NULL, members TEXT NOT NULL)"))
    return false;
  for (const auto& c : demoCases()) {
    nlohmann::json members = {{"problemType", c.problemType},
                              {"noticeCode", c.noticeCode},
                              {"policyState", c.policyState},
                              {"holderName", c.holderName}};
    // Absent data leaves the key out instead of storing a null or an empty list. The null test
    // also has to come before the pointer is read as text.
    if (c.transferAmount) members["transferAmount"] = c.transferAmount;
    if (!c.rows.empty()) members["infoRowVOs"] = c.rows;
    if (!db.execute("INSERT INTO problem_cases (notice_code, agent_id, status, members)"
                    " VALUES (?,?,?,?)",
                    {std::string(c.noticeCode), c.agentId, int64_t{c.status},
                     service::compactJson(members)}))
      return false;
  }
  return true;
}

}  // namespace agentsim
