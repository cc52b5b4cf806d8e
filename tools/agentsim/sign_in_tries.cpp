#include "sign_in_tries.h"

#include <algorithm>
#include <mutex>

#include "secrets.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// A count without a wrong password for this long starts afresh; a source's
// names are kept as long.
constexpr int64_t kForgetAfterSeconds = 24 * 3600;

constexpr const char* kWrongPassword = "密码错误,请重新输入";

// One try is looked at, compared and counted before the next: tries sent at
// once are never all let through before the first is counted.
std::mutex gTriesMutex;

std::string lockedText(int64_t seconds) {
  return "密码错误次数过多,请" + waitText(seconds) + "后再试";
}

// The keys a count is kept under, as digests, so that a name or address of
// any length takes a row of the same size.
std::string nameKey(const PasswordTry& tried) {
  return sha256Hex("name\n" + tried.name);
}
std::string deviceKey(const PasswordTry& tried) {
  return sha256Hex("device\n" + tried.device + "\n" + tried.name);
}
std::string sourceKey(const PasswordTry& tried) {
  return sha256Hex("source\n" + tried.source);
}

struct Tries {
  int64_t wrong = 0;        // wrong passwords in a row
  int64_t lockSeconds = 0;  // the last lock's length (0: none yet)
  int64_t lockedUntil = 0;
  int64_t lastWrong = 0;
};

std::optional<Tries> triesOf(SimDatabase& db, const std::string& key) {
  auto row = db.queryRow(
      "SELECT wrong, lock_seconds, locked_until, last_wrong FROM sign_in_tries WHERE user_name = ?",
      {key});
  if (!row) return std::nullopt;
  Tries tries{integerOf((*row)[0]), integerOf((*row)[1]), integerOf((*row)[2]),
              integerOf((*row)[3])};
  if (simEpochSeconds() - tries.lastWrong > kForgetAfterSeconds) return std::nullopt;
  return tries;
}

void keepTries(SimDatabase& db, const std::string& key, const Tries& tries) {
  // Counts untouched for a day go, so that guessed names do not pile up.
  db.execute("DELETE FROM sign_in_tries WHERE last_wrong < ?",
             {simEpochSeconds() - kForgetAfterSeconds});
  db.execute(
      "INSERT INTO sign_in_tries (user_name, wrong, lock_seconds, locked_until, last_wrong)"
      " VALUES (?,?,?,?,?) ON CONFLICT(user_name) DO UPDATE SET wrong = excluded.wrong,"
      " lock_seconds = excluded.lock_seconds, locked_until = excluded.locked_until,"
      " last_wrong = excluded.last_wrong",
      {key, tries.wrong, tries.lockSeconds, tries.lockedUntil, tries.lastWrong});
}

// The seconds a lock under the key still holds (0: none).
int64_t heldFor(SimDatabase& db, const std::string& key) {
  const auto tries = triesOf(db, key);
  const int64_t now = simEpochSeconds();
  return tries && tries->lockedUntil > now ? tries->lockedUntil - now : 0;
}

// The next lock after `last` (0: none yet).
int64_t nextLock(int64_t last, int64_t first) {
  return last == 0 ? first : std::min(2 * last, kLongestSignInLockSeconds);
}

// Counts a wrong password under a name's key (or a device's for a name); the
// refusal to answer it with (the wait when this try locked it, a warning
// when one more would).
TriedPassword countWrong(SimDatabase& db, const std::string& key) {
  const int64_t now = simEpochSeconds();
  Tries tries = triesOf(db, key).value_or(Tries{});
  tries.wrong += 1;
  tries.lastWrong = now;
  TriedPassword answer{false, false, kWrongPassword};
  if (tries.lockSeconds > 0 || tries.wrong >= kFreeSignInTries) {
    // The first lock after the free tries; after a lock, every wrong
    // password locks again for twice as long.
    tries.lockSeconds = nextLock(tries.lockSeconds, kFirstSignInLockSeconds);
    tries.lockedUntil = now + tries.lockSeconds;
    answer = {false, true, lockedText(tries.lockSeconds)};
  } else if (tries.wrong == kFreeSignInTries - 1) {
    answer.refusal =
        std::string(kWrongPassword) + ",再错1次将锁定" + waitText(kFirstSignInLockSeconds);
  }
  keepTries(db, key, tries);
  return answer;
}

// Counts the name among those the source tried wrong passwords for; the
// wait when this try locked the source.
std::optional<std::string> countSprayed(SimDatabase& db, const PasswordTry& tried) {
  const int64_t now = simEpochSeconds();
  const std::string source = sourceKey(tried);
  db.execute("DELETE FROM source_names WHERE tried_at < ?", {now - kForgetAfterSeconds});
  db.execute(
      "INSERT INTO source_names (source_key, name_key, tried_at) VALUES (?,?,?)"
      " ON CONFLICT(source_key, name_key) DO UPDATE SET tried_at = excluded.tried_at",
      {source, nameKey(tried), now});
  auto count = db.queryRow("SELECT COUNT(*) FROM source_names WHERE source_key = ?", {source});
  if (!count || integerOf((*count)[0]) <= kFreeSprayedNames) return std::nullopt;
  Tries tries = triesOf(db, source).value_or(Tries{});
  tries.wrong += 1;
  tries.lastWrong = now;
  tries.lockSeconds = nextLock(tries.lockSeconds, kFirstSourceLockSeconds);
  tries.lockedUntil = now + tries.lockSeconds;
  keepTries(db, source, tries);
  return lockedText(tries.lockSeconds);
}

bool knownDevice(SimDatabase& db, const PasswordTry& tried) {
  return !tried.device.empty() &&
         db.queryRow("SELECT 1 FROM signed_in_devices WHERE device_key = ?", {deviceKey(tried)});
}

}  // namespace

std::string nameOfAgent(int64_t agentId) {
  return "agent " + std::to_string(agentId);
}

std::string nameOfUser(const std::string& userName) {
  return "user " + userName;
}

std::string waitText(int64_t seconds) {
  const int64_t minutes = std::max<int64_t>(1, (seconds + 59) / 60);
  if (minutes < 60) return std::to_string(minutes) + "分钟";
  const std::string hours = std::to_string(minutes / 60) + "小时";
  return minutes % 60 == 0 ? hours : hours + std::to_string(minutes % 60) + "分钟";
}

TriedPassword tryPassword(SimDatabase& db, const PasswordTry& tried,
                          const std::function<bool()>& matches) {
  std::lock_guard lock(gTriesMutex);
  const bool known = knownDevice(db, tried);
  const int64_t held = known ? heldFor(db, deviceKey(tried))
                             : std::max(heldFor(db, nameKey(tried)),
                                        tried.source.empty() ? 0 : heldFor(db, sourceKey(tried)));
  if (held > 0) return {false, true, lockedText(held)};
  if (matches()) return {true, false, ""};
  if (known) return countWrong(db, deviceKey(tried));
  TriedPassword answer = countWrong(db, nameKey(tried));
  if (!tried.source.empty())
    if (auto sourceLocked = countSprayed(db, tried)) answer = {false, true, *sourceLocked};
  return answer;
}

void rememberSignIn(SimDatabase& db, const PasswordTry& tried) {
  std::lock_guard lock(gTriesMutex);
  if (knownDevice(db, tried)) {
    db.execute("DELETE FROM sign_in_tries WHERE user_name = ?", {deviceKey(tried)});
    return;
  }
  db.execute("DELETE FROM sign_in_tries WHERE user_name = ?", {nameKey(tried)});
  if (!tried.device.empty())
    db.execute("INSERT OR IGNORE INTO signed_in_devices (device_key) VALUES (?)",
               {deviceKey(tried)});
}

bool seedSignInTries(SimDatabase& db) {
  return db.execute(
      "CREATE TABLE sign_in_tries (user_name TEXT PRIMARY KEY, wrong INTEGER NOT NULL,"
      " lock_seconds INTEGER NOT NULL, locked_until INTEGER NOT NULL, last_wrong INTEGER NOT "
      "NULL)");
}

bool seedPasswordSources(SimDatabase& db) {
  return db.execute("CREATE TABLE signed_in_devices (device_key TEXT PRIMARY KEY)") &&
         db.execute(
             "CREATE TABLE source_names (source_key TEXT NOT NULL, name_key TEXT NOT NULL,"
             " tried_at INTEGER NOT NULL, PRIMARY KEY (source_key, name_key))");
}

}  // namespace agentsim
