#include "insurance_applications.h"

#include "inquiry_data.h"
#include "service/codec/json_values.h"

namespace agentsim {

namespace {

const char* const kAmounts[] = {"200000", "500000", "100000", "300000", "150000", "50000"};
const char* const kApplicationStates[] = {"", "建议书", "已录入", "待缴费", "已预交", "已承保"};

nlohmann::json applicationRow(const char* name, std::string value) {
  return {{"rowName", name}, {"rowValue", std::move(value)}};
}

nlohmann::json person(const char* title, int n, int age) {
  return {{"groupTitle", title},
          {"rows",
           {applicationRow("姓名", kDemoPeople[n % 14]), applicationRow("性别", n % 2 ? "M" : "F"),
            applicationRow("年龄", std::to_string(age)), applicationRow("职业类别", "2"),
            applicationRow("证件号码", "1101051985" + std::to_string(1000 + n * 7) + "0021")}}};
}

nlohmann::json detailOf(int n, int64_t typeId, int64_t policyId) {
  const int insured = (n * 5 + 3) % 14;
  return nlohmann::json::array({person("投保人信息", n, 30 + n % 20),
                                person("被保险人信息", insured, 5 + n % 40),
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
                                   applicationRow("投保日期", dayDashed(10 + n * 3)),
                                   applicationRow("缴费方式", n % 2 ? "银行转账" : "现金"),
                                   applicationRow("性别", n % 2 ? "M" : "F")}}}});
}

bool insertApplication(SimDatabase& db, int64_t agentId, int64_t typeId, int n, int position) {
  const int64_t policyId = 300100 + n;
  const nlohmann::json members = {{"policyId", policyId},
                                  {"state", kApplicationStates[typeId]},
                                  {"realName", kDemoPeople[n % 14]},
                                  {"productName", kDemoProducts[n % 6]},
                                  {"premSum", kDemoPrems[n % 6]},
                                  {"dueTime", dayDashed(-30 + n)}};
  return db.execute(
      "INSERT INTO insurance_applications (policy_id, agent_id, type_id, position,"
      " members, detail) VALUES (?,?,?,?,?,?)",
      {policyId, agentId, typeId, int64_t{position}, service::compactJson(members),
       service::compactJson(detailOf(n, typeId, policyId))});
}

}  // namespace

nlohmann::json insuranceApplicationsOf(SimDatabase& db, int64_t agentId, int64_t typeId) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& r : db.query("SELECT members FROM insurance_applications WHERE agent_id = ?"
                                " AND type_id = ? ORDER BY position",
                                {agentId, typeId})
                           .value_or(std::vector<SqlRow>{}))
    out.push_back(service::parseJson(textOf(r[0])).value_or(nlohmann::json::object()));
  return out;
}

std::optional<nlohmann::json> insuranceDetailFor(SimDatabase& db, int64_t agentId,
                                                 int64_t policyId) {
  auto r = db.queryRow(
      "SELECT detail FROM insurance_applications WHERE agent_id = ? AND"
      " policy_id = ?",
      {agentId, policyId});
  if (!r) return std::nullopt;
  return service::parseJson(textOf((*r)[0]));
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
  int n = 0;
  for (const auto& list : kLists)
    for (int i = 0; i < list.count; ++i)
      if (!insertApplication(db, list.agentId, list.typeId, n++, i)) return false;
  return true;
}

}  // namespace agentsim
