#pragma once

// Wrong passwords at sign-in, counted per user name as a bank counts them:
// a few wrong in a row are let through, then the name is locked for a while,
// and each wrong password after a lock locks it again for twice as long. A
// right password, or a day without a wrong one, starts the count afresh.
// The count lives in the database, on the server's clock.

#include <cstdint>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

// Wrong passwords in a row let through before the first lock.
inline constexpr int kFreeSignInTries = 5;
// The first lock; each later one is twice the one before, at most a day.
inline constexpr int64_t kFirstSignInLockSeconds = 5 * 60;
inline constexpr int64_t kLongestSignInLockSeconds = 24 * 3600;

// The refusal for a name that is locked now ("密码错误次数过多,请5分钟后再试");
// no value when it may try.
std::optional<std::string> signInLocked(SimDatabase& db, const std::string& userName);
// Counts a wrong password for the name; the refusal to answer it with (the
// wait when this try locked it, a warning when one more would).
std::string countWrongPassword(SimDatabase& db, const std::string& userName);
// A right password: the name's count starts afresh.
void forgetWrongPasswords(SimDatabase& db, const std::string& userName);

// "5分钟", "1小时", "1小时30分钟": a wait as the agent reads it, in whole
// minutes rounded up.
std::string waitText(int64_t seconds);

// Seed step: the table of wrong passwords per user name.
bool seedSignInTries(SimDatabase& db);

}  // namespace agentsim
