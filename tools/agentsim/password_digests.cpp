/*
 * Keeps one MD5 per agent in a table of its own. Seeding creates the table, so it must run before
 * the other two functions; later stores replace the agent's row, and a check compares the given
 * digest with that row as text.
 */
#include "password_digests.h"

#include <utility>

#include "agents.h"
#include "service/codec/md5.h"

namespace agentsim {

bool seedPasswordDigests(SimDatabase& db) {
  if (!db.execute("CREATE TABLE password_digests (agent_id INTEGER PRIMARY KEY,"
                  " md5 TEXT NOT NULL)"))
    return false;
  // The demo agents' passwords, as the agents step keeps them (salted).
  const std::pair<const char*, const char*> demo[] = {
      {"agent01", "123456"}, {"agent02", "654321"}, {"agent03", "111111"}, {"agent04", "222222"}};
  for (const auto& [userName, password] : demo) {
    auto agent = findAgentByUserName(db, userName);
    // A digest is stored just for a password that passwordMatches confirms, so both records agree.
    // A missing agent is skipped.
    if (agent && passwordMatches(db, agent->agentId, password))
      storePasswordDigest(db, agent->agentId, password);
  }
  return true;
}

void storePasswordDigest(SimDatabase& db, int64_t agentId, const std::string& password) {
  db.execute("INSERT OR REPLACE INTO password_digests (agent_id, md5) VALUES (?, ?)",
             {agentId, service::md5Hex(password, /*upperCase=*/false)});
}

bool passwordDigestMatches(SimDatabase& db, int64_t agentId, const std::string& digest) {
  auto row = db.queryRow("SELECT md5 FROM password_digests WHERE agent_id = ?", {agentId});
  // Without a row or with an empty digest the answer is false.
  return row && !digest.empty() && textOf((*row)[0]) == digest;
}

}  // namespace agentsim
