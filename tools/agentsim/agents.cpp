/*
 * Creates the "agents" table, fills it with demo agents and reads them back. Both seed steps
 * insert through insertAgents, which stores a salted hash in place of the password; seedAgents
 * makes the table, so it must run before seedAgentWithoutModules. The two lookups share one column
 * list and agentOf, which turns a row into an Agent.
 */
#include "agents.h"

#include "secrets.h"

namespace agentsim {

namespace {

// The order matters: agentOf reads these ten columns by position, 0 to 9. A change here needs the
// same change there, in its indexes and its size check.
constexpr const char* kAgentColumns =
    "agent_id, user_name, agent_code, real_name, show_module, unread_count, month_prem, "
    "month_fyc, team_total_prem, head_picture_id";

std::optional<Agent> agentOf(const std::optional<SqlRow>& row) {
  if (!row || row->size() < 10) return std::nullopt;
  const auto& r = *row;
  Agent a;
  a.agentId = integerOf(r[0]);
  a.userName = textOf(r[1]);
  a.agentCode = textOf(r[2]);
  a.realName = textOf(r[3]);
  // NULL leaves showModule without a value, which is not the same as an empty list: the first
  // shows every gated item, the second hides them all.
  if (!isNull(r[4])) a.showModule = textOf(r[4]);
  a.unreadCount = integerOf(r[5]);
  a.monthPrem = integerOf(r[6]);
  a.monthFYC = integerOf(r[7]);
  a.teamTotalPrem = integerOf(r[8]);
  a.headPictureId = integerOf(r[9]);
  return a;
}

struct DemoAgent {
  Agent agent;
  const char* password;
};

// Stops at the first row that fails and does not take back the rows inserted before it.
template <size_t N>
bool insertAgents(SimDatabase& db, const DemoAgent (&demo)[N]) {
  for (const auto& [a, password] : demo) {
    // Each agent gets a salt of its own, so equal passwords would still give different hashes.
    const std::string salt = randomText(16);
    const SqlValue modules = a.showModule ? SqlValue(*a.showModule) : SqlValue(nullptr);
    if (!db.execute(
            "INSERT INTO agents (agent_id, user_name, password_salt, password_hash,"
            " agent_code, real_name, show_module, unread_count, month_prem, month_fyc,"
            " team_total_prem, head_picture_id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
            {a.agentId, a.userName, salt, passwordHash(salt, password), a.agentCode, a.realName,
             modules, a.unreadCount, a.monthPrem, a.monthFYC, a.teamTotalPrem, a.headPictureId}))
      return false;
  }
  return true;
}

}  // namespace

std::optional<Agent> findAgentByUserName(SimDatabase& db, const std::string& userName) {
  return agentOf(db.queryRow(
      std::string("SELECT ") + kAgentColumns + " FROM agents WHERE user_name = ?", {userName}));
}

std::optional<Agent> findAgentById(SimDatabase& db, int64_t agentId) {
  return agentOf(db.queryRow(
      std::string("SELECT ") + kAgentColumns + " FROM agents WHERE agent_id = ?", {agentId}));
}

bool passwordMatches(SimDatabase& db, int64_t agentId, const std::string& password) {
  auto row =
      db.queryRow("SELECT password_salt, password_hash FROM agents WHERE agent_id = ?", {agentId});
  // An unknown agent id has no row and counts as a mismatch; the row is tested before its columns
  // are read.
  return row && passwordHash(textOf((*row)[0]), password) == textOf((*row)[1]);
}

// A second run on the same database fails at CREATE TABLE, before any agent is inserted.
bool seedAgents(SimDatabase& db) {
  if (!db.execute("CREATE TABLE agents ("
                  " agent_id INTEGER PRIMARY KEY, user_name TEXT NOT NULL UNIQUE,"
                  " password_salt TEXT NOT NULL, password_hash TEXT NOT NULL,"
                  " agent_code TEXT NOT NULL, real_name TEXT NOT NULL, show_module TEXT,"
                  " unread_count INTEGER NOT NULL DEFAULT 0, month_prem INTEGER NOT NULL DEFAULT 0,"
                  " month_fyc INTEGER NOT NULL DEFAULT 0,"
                  " team_total_prem INTEGER NOT NULL DEFAULT 0,"
                  " head_picture_id INTEGER NOT NULL DEFAULT 0)"))
    return false;
  const DemoAgent demo[] = {
      {{1024, "agent01", "A0001", "张三丰", "01_02_03_04_05_06_07_08_09_10", 3, 125000, 38000,
        960000, 7},
       "123456"},
      // An id beyond 32 bits.
      {{4300000000123, "agent02", "A0002", "李秀英", "01_03_05", 0, 56000, 12500, 0, 8}, "654321"},
      // No module list in the answer: every gated item shows.
      {{3001, "agent03", "A0003", "王小明", std::nullopt, 12, 0, 0, 0, 9}, "111111"},
  };
  return insertAgents(db, demo);
}

bool seedAgentWithoutModules(SimDatabase& db) {
  // An empty module list: every gated item is hidden.
  const DemoAgent demo[] = {
      {{5002, "agent04", "A0004", "赵六", std::string(), 0, 0, 0, 0, 10}, "222222"},
  };
  return insertAgents(db, demo);
}

}  // namespace agentsim
