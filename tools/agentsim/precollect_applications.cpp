#include "precollect_applications.h"

namespace agentsim {

bool seedPrecollectApplications(SimDatabase& db) {
  if (!db.execute("CREATE TABLE precollect_applications (policy_id INTEGER PRIMARY KEY,"
                  " agent_id INTEGER NOT NULL, real_name TEXT NOT NULL, state_desc TEXT NOT NULL,"
                  " prem TEXT NOT NULL, time TEXT NOT NULL, send_code TEXT NOT NULL)"))
    return false;
  struct Row {
    int64_t policyId;
    int64_t agentId;
    const char* name;
    const char* state;
    const char* prem;
    const char* time;
    const char* sendCode;
  };
  const Row rows[] = {
      {880001, 1024, "王芳", "待缴费", "12000.00", "2015-03-12 10:20", "YS2015031200018"},
      {880002, 1024, "陈静", "已预交", "100000.00", "2015-03-10 15:42", "YS2015031000007"},
      {880003, 1024, "刘洋", "转账失败", "3000.00", "2015-03-08 09:05", "YS2015030800031"},
      {880004, 1024, "赵敏", "已转批次", "10000.00", "2015-03-02 16:37", "YS2015030200002"},
      {880005, 3001, "孙丽", "已预交", "5000.00", "2015-02-26 11:12", "YS2015022600015"},
  };
  for (const auto& r : rows) {
    if (!db.execute("INSERT INTO precollect_applications VALUES (?,?,?,?,?,?,?)",
                    {r.policyId, r.agentId, r.name, r.state, r.prem, r.time, r.sendCode}))
      return false;
  }
  return true;
}

nlohmann::json precollectPolicyList(SimDatabase& db, int64_t agentId) {
  nlohmann::json list = nlohmann::json::array();
  auto rows = db.query(
      "SELECT real_name, state_desc, prem, time, send_code FROM precollect_applications"
      " WHERE agent_id = ? ORDER BY time DESC, policy_id DESC",
      {agentId});
  if (!rows) return list;
  for (const auto& r : *rows)
    list.push_back({{"realName", textOf(r[0])},
                    {"stateDesc", textOf(r[1])},
                    {"prem", textOf(r[2])},
                    {"time", textOf(r[3])},
                    {"sendCode", textOf(r[4])}});
  return list;
}

}  // namespace agentsim
