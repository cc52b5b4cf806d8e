/*
 * Issues app tokens with their session keys and follows each one through use, sign-in, sign-out
 * and expiry. sessionOf is where a token is checked: it joins the token with its sign-in row,
 * deletes both when a limit has passed and otherwise records the use. Sign-ins and device tokens
 * keep one row per app token, replaced on conflict. The seed steps build on each other's columns
 * and must run in the order seedAppTokens, seedAppTokenUse, seedTokenSessions.
 */
#include "app_tokens.h"

#include <atomic>

#include "secrets.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// Atomic, so that a limit can be changed while other threads check tokens. The starting values are
// one hour unused, two hours idle and eight hours in all.
std::atomic<int64_t> gUnusedTokenSeconds{3600};
std::atomic<int64_t> gIdleTokenSeconds{7200};
std::atomic<int64_t> gTokenLifetimeSeconds{8 * 3600};
// A token's last use is written again only after this many seconds, so that
// a busy agent does not make every request a write.
constexpr int64_t kLastUseGrainSeconds = 30;

int64_t epochSeconds() {
  return simEpochSeconds();
}

}  // namespace

void setUnusedTokenLifetime(int64_t seconds) {
  gUnusedTokenSeconds = seconds;
}

void setIdleTokenLifetime(int64_t seconds) {
  gIdleTokenSeconds = seconds;
}

void setTokenLifetime(int64_t seconds) {
  gTokenLifetimeSeconds = seconds;
}

int64_t tokenLifetimeSeconds() {
  return gTokenLifetimeSeconds;
}

std::optional<IssuedToken> issueAppToken(SimDatabase& db, const std::string& deviceNo) {
  IssuedToken issued{randomText(32, "0123456789abcdef"), randomText(32)};
  // An empty token or a key under 24 characters counts as a failure, and nothing is stored.
  if (issued.appToken.empty() || issued.key.size() < 24) return std::nullopt;
  // Tokens that were issued and never used go, so that a flood of "0000"
  // does not fill the database.
  db.execute("DELETE FROM app_tokens WHERE used_at IS NULL AND issued_at < ?",
             {epochSeconds() - gUnusedTokenSeconds.load()});
  if (!db.execute("INSERT INTO app_tokens (app_token, session_key, device_no, issued_at)"
                  " VALUES (?,?,?,?)",
                  {issued.appToken, issued.key, deviceNo, epochSeconds()}))
    return std::nullopt;
  return issued;
}

std::optional<TokenSession> sessionOf(SimDatabase& db, const std::string& appToken) {
  // The LEFT JOIN keeps a token that has no sign-in row: it comes back with agent id 0 and not
  // signed out. The last use falls back to the first use, then to the time of issue.
  auto row = db.queryRow(
      "SELECT t.session_key, t.used_at, COALESCE(t.last_used_at, t.used_at, t.issued_at),"
      " COALESCE(s.signed_out, 0), COALESCE(s.agent_id, 0), t.issued_at, t.device_no"
      " FROM app_tokens t"
      " LEFT JOIN sign_ins s"
      " ON s.app_token = t.app_token WHERE t.app_token = ?",
      {appToken});
  if (!row) return std::nullopt;
  const int64_t now = epochSeconds();
  const int64_t lastUse = integerOf((*row)[2]);
  const int64_t issued = integerOf((*row)[5]);
  // Both limits are exclusive: at 7200 idle seconds a token still lives, at 7201 it ends. Use
  // moves only the idle limit, never the lifetime, which runs from the issue.
  if (now - lastUse > gIdleTokenSeconds.load() || now - issued > gTokenLifetimeSeconds.load()) {
    // Idle too long, or past its lifetime: the token and its session end
    // here.
    db.execute("DELETE FROM app_tokens WHERE app_token = ?", {appToken});
    db.execute("DELETE FROM sign_ins WHERE app_token = ?", {appToken});
    return std::nullopt;
  }
  // Setting used_at at the first use takes the token out of reach of the clean-up in
  // issueAppToken.
  if (isNull((*row)[1]))
    db.execute("UPDATE app_tokens SET used_at = ?, last_used_at = ? WHERE app_token = ?",
               {now, now, appToken});
  else if (now - lastUse >= kLastUseGrainSeconds)
    db.execute("UPDATE app_tokens SET last_used_at = ? WHERE app_token = ?", {now, appToken});
  return TokenSession{textOf((*row)[0]), integerOf((*row)[3]) != 0, integerOf((*row)[4]),
                      textOf((*row)[6])};
}

bool recordDeviceToken(SimDatabase& db, const std::string& appToken,
                       const std::string& deviceToken) {
  return db.execute(
      "INSERT INTO device_tokens (app_token, device_token, recorded_at) VALUES (?,?,?)"
      " ON CONFLICT(app_token) DO UPDATE SET device_token = excluded.device_token,"
      " recorded_at = excluded.recorded_at",
      {appToken, deviceToken, epochSeconds()});
}

std::optional<std::string> deviceTokenOf(SimDatabase& db, const std::string& appToken) {
  auto row = db.queryRow("SELECT device_token FROM device_tokens WHERE app_token = ?", {appToken});
  if (!row) return std::nullopt;
  return textOf((*row)[0]);
}

// Signing in again with the same token replaces the agent and clears the signed-out mark.
bool recordSignIn(SimDatabase& db, const std::string& appToken, int64_t agentId) {
  return db.execute(
      "INSERT INTO sign_ins (app_token, agent_id, signed_in_at, signed_out) VALUES (?,?,?,0)"
      " ON CONFLICT(app_token) DO UPDATE SET agent_id = excluded.agent_id,"
      " signed_in_at = excluded.signed_in_at, signed_out = 0",
      {appToken, agentId, epochSeconds()});
}

// A token that never signed in gets a row with agent id 0; an existing row keeps its agent and
// only gains the mark.
bool recordSignOut(SimDatabase& db, const std::string& appToken) {
  return db.execute(
      "INSERT INTO sign_ins (app_token, agent_id, signed_in_at, signed_out) VALUES (?,0,?,1)"
      " ON CONFLICT(app_token) DO UPDATE SET signed_out = 1",
      {appToken, epochSeconds()});
}

bool seedAppTokens(SimDatabase& db) {
  return db.execute(
             "CREATE TABLE app_tokens (app_token TEXT PRIMARY KEY,"
             " session_key TEXT NOT NULL, device_no TEXT, issued_at INTEGER)") &&
         db.execute(
             "CREATE TABLE device_tokens (app_token TEXT PRIMARY KEY,"
             " device_token TEXT NOT NULL, recorded_at INTEGER)") &&
         db.execute(
             "CREATE TABLE sign_ins (app_token TEXT PRIMARY KEY,"
             " agent_id INTEGER NOT NULL, signed_in_at INTEGER)");
}

// Tokens already in the table count as used from their issue, so the clean-up of unused tokens
// passes them over.
bool seedAppTokenUse(SimDatabase& db) {
  return db.execute("ALTER TABLE app_tokens ADD COLUMN used_at INTEGER") &&
         db.execute("UPDATE app_tokens SET used_at = issued_at");
}

// Reads used_at, which seedAppTokenUse adds. The default of 0 leaves existing sign-ins signed in.
bool seedTokenSessions(SimDatabase& db) {
  return db.execute("ALTER TABLE app_tokens ADD COLUMN last_used_at INTEGER") &&
         db.execute("UPDATE app_tokens SET last_used_at = COALESCE(used_at, issued_at)") &&
         db.execute("ALTER TABLE sign_ins ADD COLUMN signed_out INTEGER NOT NULL DEFAULT 0");
}

}  // namespace agentsim
