#include "code_bounds.h"

#include <optional>
#include <vector>

namespace agentsim {

namespace {

// A count that cannot be read is no count: no bound passes on it (a bank
// whose records fail sends no code and takes no code rather than counting
// nothing).
std::optional<int64_t> countOf(SimDatabase& db, const std::string& sql,
                               const std::vector<SqlValue>& values) {
  auto row = db.queryRow(sql, values);
  if (!row) return std::nullopt;
  return integerOf((*row)[0]);
}

// Codes never typed in since then, where the condition holds (its "?" the
// value).
std::optional<int64_t> untypedCodes(SimDatabase& db, const std::string& condition,
                                    std::vector<SqlValue> values, double since) {
  values.push_back(since);
  return countOf(
      db,
      "SELECT COUNT(*) FROM sms_outbox WHERE " + condition + " AND typed_in = 0 AND sent_at > ?",
      values);
}

std::optional<int64_t> wrongCodes(SimDatabase& db, int64_t policyId, double since) {
  return countOf(db, "SELECT COUNT(*) FROM wrong_code_tries WHERE policy_id = ? AND tried_at > ?",
                 {policyId, since});
}

}  // namespace

bool seedCodeBounds(SimDatabase& db) {
  // Codes sent before count as sent long ago.
  return db.execute("ALTER TABLE sms_outbox ADD COLUMN sent_at REAL NOT NULL DEFAULT 0") &&
         db.execute("ALTER TABLE sms_outbox ADD COLUMN certi_code TEXT NOT NULL DEFAULT ''") &&
         db.execute("ALTER TABLE sms_outbox ADD COLUMN typed_in INTEGER NOT NULL DEFAULT 0") &&
         db.execute("CREATE INDEX sms_outbox_policy ON sms_outbox (policy_id)") &&
         db.execute("CREATE INDEX sms_outbox_holder ON sms_outbox (certi_code)") &&
         db.execute("CREATE INDEX sms_outbox_mobile ON sms_outbox (mobile)") &&
         db.execute(
             "CREATE TABLE wrong_code_tries (policy_id INTEGER NOT NULL, tried_at REAL NOT "
             "NULL)") &&
         db.execute("CREATE INDEX wrong_code_tries_policy ON wrong_code_tries (policy_id)");
}

bool seedCodeAllowances(SimDatabase& db) {
  // Codes sent before were asked for by no agent the holder confirmed.
  return db.execute("ALTER TABLE sms_outbox ADD COLUMN agent_id INTEGER NOT NULL DEFAULT 0") &&
         db.execute("ALTER TABLE sms_outbox ADD COLUMN stranger INTEGER NOT NULL DEFAULT 1") &&
         db.execute("CREATE INDEX sms_outbox_agent ON sms_outbox (agent_id)");
}

std::string codeRefusal(SimDatabase& db, const CodeAsker& asker, int64_t policyId,
                        const std::string& certiCode, const std::string& mobile, double now) {
  const double since = now - kCodeWindowSeconds;
  if (policyId != 0) {
    const auto wrong = wrongCodes(db, policyId, since);
    if (!wrong) return kCodesUnreadable;
    if (*wrong >= kWrongCodesPerWindow) return kTooManyWrongCodes;
  }
  const SqlValue agent = asker.agentId;
  std::vector<std::optional<int64_t>> counts = {
      untypedCodes(db, "agent_id = ? AND certi_code = ?", {agent, certiCode}, since),
      untypedCodes(db, "agent_id = ? AND mobile = ?", {agent, mobile}, since)};
  if (policyId != 0) counts.push_back(untypedCodes(db, "policy_id = ?", {policyId}, since));
  // What the mobile receives from agents the holder has not confirmed.
  std::optional<int64_t> strangers = 0;
  if (!asker.confirmed)
    strangers = untypedCodes(db, "stranger = 1 AND mobile = ?", {mobile}, since);
  if (!strangers) return kCodesUnreadable;
  bool spent = *strangers >= kStrangerCodesPerMobile;
  for (const auto& count : counts) {
    if (!count) return kCodesUnreadable;
    spent = spent || *count >= kCodesPerWindow;
  }
  return spent ? kTooManyCodes : "";
}

bool recordSentCode(SimDatabase& db, const CodeAsker& asker, int64_t policyId,
                    const std::string& certiCode, const std::string& mobile,
                    const std::string& code, double now, const std::string& clockText) {
  return db.execute(
      "INSERT INTO sms_outbox (mobile, code, policy_id, time, sent_at, certi_code, agent_id,"
      " stranger) VALUES (?,?,?,?,?,?,?,?)",
      {mobile, code, policyId, clockText, now, certiCode, asker.agentId,
       int64_t{asker.confirmed ? 0 : 1}});
}

CodeCheck checkTypedCode(SimDatabase& db, int64_t policyId, const std::string& typed,
                         const std::string& expected, double now) {
  CodeCheck result = CodeCheck::kLocked;
  // One check at a time, so that guesses sent together cannot pass the
  // bound between a count and its update.
  db.transaction([&] {
    const auto wrong = wrongCodes(db, policyId, now - kCodeWindowSeconds);
    if (!wrong) {
      result = CodeCheck::kUnreadable;
      return false;
    }
    if (*wrong >= kWrongCodesPerWindow) {
      result = CodeCheck::kLocked;
      return true;
    }
    if (typed.empty() || typed != expected) {
      result = CodeCheck::kWrong;
      return db.execute("INSERT INTO wrong_code_tries VALUES (?, ?)", {policyId, now});
    }
    result = CodeCheck::kRight;
    return db.execute("UPDATE sms_outbox SET typed_in = 1 WHERE policy_id = ? AND code = ?",
                      {policyId, expected});
  });
  return result;
}

}  // namespace agentsim
