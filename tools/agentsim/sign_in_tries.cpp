#include "sign_in_tries.h"

#include <algorithm>

#include "secrets.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// A name without a wrong password for this long starts afresh.
constexpr int64_t kForgetAfterSeconds = 24 * 3600;

constexpr const char* kWrongPassword = "密码错误,请重新输入";

std::string lockedText(int64_t seconds) {
  return "密码错误次数过多,请" + waitText(seconds) + "后再试";
}

// The name as kept: its digest, so that a name of any length takes a row
// of the same size.
std::string keyOf(const std::string& userName) {
  return sha256Hex(userName);
}

struct Tries {
  int64_t wrong = 0;        // wrong passwords in a row
  int64_t lockSeconds = 0;  // the last lock's length (0: none yet)
  int64_t lockedUntil = 0;
  int64_t lastWrong = 0;
};

std::optional<Tries> triesOf(SimDatabase& db, const std::string& userName) {
  auto row = db.queryRow(
      "SELECT wrong, lock_seconds, locked_until, last_wrong FROM sign_in_tries WHERE user_name = ?",
      {keyOf(userName)});
  if (!row) return std::nullopt;
  Tries tries{integerOf((*row)[0]), integerOf((*row)[1]), integerOf((*row)[2]),
              integerOf((*row)[3])};
  if (simEpochSeconds() - tries.lastWrong > kForgetAfterSeconds) return std::nullopt;
  return tries;
}

}  // namespace

std::string waitText(int64_t seconds) {
  const int64_t minutes = std::max<int64_t>(1, (seconds + 59) / 60);
  if (minutes < 60) return std::to_string(minutes) + "分钟";
  const std::string hours = std::to_string(minutes / 60) + "小时";
  return minutes % 60 == 0 ? hours : hours + std::to_string(minutes % 60) + "分钟";
}

std::optional<std::string> signInLocked(SimDatabase& db, const std::string& userName) {
  const auto tries = triesOf(db, userName);
  const int64_t now = simEpochSeconds();
  if (!tries || tries->lockedUntil <= now) return std::nullopt;
  return lockedText(tries->lockedUntil - now);
}

std::string countWrongPassword(SimDatabase& db, const std::string& userName) {
  const int64_t now = simEpochSeconds();
  Tries tries = triesOf(db, userName).value_or(Tries{});
  tries.wrong += 1;
  tries.lastWrong = now;
  std::string answer = kWrongPassword;
  if (tries.lockSeconds > 0 || tries.wrong >= kFreeSignInTries) {
    // The first lock after the free tries; after a lock, every wrong
    // password locks again for twice as long.
    tries.lockSeconds = tries.lockSeconds == 0
                            ? kFirstSignInLockSeconds
                            : std::min(2 * tries.lockSeconds, kLongestSignInLockSeconds);
    tries.lockedUntil = now + tries.lockSeconds;
    answer = lockedText(tries.lockSeconds);
  } else if (tries.wrong == kFreeSignInTries - 1) {
    answer = std::string(kWrongPassword) + ",再错1次将锁定" + waitText(kFirstSignInLockSeconds);
  }
  // Names untried for a day go, so that guessed names do not pile up.
  db.execute("DELETE FROM sign_in_tries WHERE last_wrong < ?", {now - kForgetAfterSeconds});
  db.execute(
      "INSERT INTO sign_in_tries (user_name, wrong, lock_seconds, locked_until, last_wrong)"
      " VALUES (?,?,?,?,?) ON CONFLICT(user_name) DO UPDATE SET wrong = excluded.wrong,"
      " lock_seconds = excluded.lock_seconds, locked_until = excluded.locked_until,"
      " last_wrong = excluded.last_wrong",
      {keyOf(userName), tries.wrong, tries.lockSeconds, tries.lockedUntil, tries.lastWrong});
  return answer;
}

void forgetWrongPasswords(SimDatabase& db, const std::string& userName) {
  db.execute("DELETE FROM sign_in_tries WHERE user_name = ?", {keyOf(userName)});
}

bool seedSignInTries(SimDatabase& db) {
  return db.execute(
      "CREATE TABLE sign_in_tries (user_name TEXT PRIMARY KEY, wrong INTEGER NOT NULL,"
      " lock_seconds INTEGER NOT NULL, locked_until INTEGER NOT NULL, last_wrong INTEGER NOT "
      "NULL)");
}

}  // namespace agentsim
