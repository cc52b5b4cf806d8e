/*
 * Creates the precollect_applications table and fills it with five fixed rows, four for agent 1024
 * and one for agent 3001. The rows hold relative days, so a reader has to date them.
 */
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
  // Times are kept as days before today and the time of day ("3 10:20"),
  // numbers with their day as "#" (precollect_sales.h reads them).
  const Row rows[] = {
      {880001, 1024, "王芳", "待缴费", "12000.00", "3 10:20", "YS#00018"},
      {880002, 1024, "陈静", "已预交", "100000.00", "5 15:42", "YS#00007"},
      {880003, 1024, "刘洋", "转账失败", "3000.00", "7 09:05", "YS#00031"},
      {880004, 1024, "赵敏", "已转批次", "10000.00", "13 16:37", "YS#00002"},
      {880005, 3001, "孙丽", "已预交", "5000.00", "17 11:12", "YS#00015"},
  };
  // The INSERT names no columns, so its seven values must match the table exactly: this step has
  // to run before seedPrecollectSales adds columns. A failed row ends the seeding with false.
  for (const auto& r : rows) {
    if (!db.execute("INSERT INTO precollect_applications VALUES (?,?,?,?,?,?,?)",
                    {r.policyId, r.agentId, r.name, r.state, r.prem, r.time, r.sendCode}))
      return false;
  }
  return true;
}

}  // namespace agentsim
