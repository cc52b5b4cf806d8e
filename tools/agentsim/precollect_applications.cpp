#include "precollect_applications.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "sim_clock.h"

namespace agentsim {

namespace {

// A seeded row keeps its time as days before today and the time of day
// ("3 10:20") and its number's day as "#" ("YS#00018"): both are read on
// the server's clock, the newest first.
struct DatedRow {
  std::string time;
  std::string sendCode;
};

DatedRow datedRow(const std::string& time, const std::string& sendCode) {
  int daysBack = 0, hour = 0, minute = 0;
  char tail = 0;
  if (std::sscanf(time.c_str(), "%d %d:%d%c", &daysBack, &hour, &minute, &tail) != 3 ||
      time.find('-') != std::string::npos)
    return {time, sendCode};
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d:%02d", simDayText(daysBack).c_str(), hour, minute);
  std::string code = sendCode;
  if (auto mark = code.find('#'); mark != std::string::npos)
    code.replace(mark, 1, simDayText(daysBack, "%Y%m%d"));
  return {text, code};
}

}  // namespace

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
      {880001, 1024, "王芳", "待缴费", "12000.00", "3 10:20", "YS#00018"},
      {880002, 1024, "陈静", "已预交", "100000.00", "5 15:42", "YS#00007"},
      {880003, 1024, "刘洋", "转账失败", "3000.00", "7 09:05", "YS#00031"},
      {880004, 1024, "赵敏", "已转批次", "10000.00", "13 16:37", "YS#00002"},
      {880005, 3001, "孙丽", "已预交", "5000.00", "17 11:12", "YS#00015"},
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
      " WHERE agent_id = ? ORDER BY policy_id",
      {agentId});
  if (!rows) return list;
  std::vector<nlohmann::json> dated;
  for (const auto& r : *rows) {
    const DatedRow row = datedRow(textOf(r[3]), textOf(r[4]));
    dated.push_back({{"realName", textOf(r[0])},
                     {"stateDesc", textOf(r[1])},
                     {"prem", textOf(r[2])},
                     {"time", row.time},
                     {"sendCode", row.sendCode}});
  }
  std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
    return a["time"].template get<std::string>() > b["time"].template get<std::string>();
  });
  for (auto& row : dated) list.push_back(std::move(row));
  return list;
}

}  // namespace agentsim
