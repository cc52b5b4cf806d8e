#pragma once

// Passwords tried, on every road that checks one or its digest (the sign-in,
// a password change, the password each signed-in request carries, the
// attachment servlet's "userToken", the commission pages' "encryptpwd"),
// bounded as a bank bounds them:
//
// - Per name: a few wrong in a row are let through, then the name is locked
//   for a while, and each wrong password after a lock locks it again for
//   twice as long, at most a day. A right password at sign-in, or a day
//   without a wrong one, starts the count afresh.
// - Per source (the peer's address), across names: a source that tried
//   wrong passwords for more than a few names in a day is locked for every
//   name, with waits that grow alike, so one password sprayed over many
//   names finds few of them.
// - A device that signed in as the agent before goes on: its tries for that
//   agent have a count of their own, and neither the name's lock nor the
//   source's holds it. A stranger's guesses therefore lock out strangers,
//   never the agent's own device.
//
// While a lock holds a try, the password is not even compared: the right
// one is refused too, so that a locked road answers nothing about it. The
// counts live in the database, on the server's clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

// Wrong passwords in a row let through before the first lock.
inline constexpr int kFreeSignInTries = 5;
// The first lock; each later one is twice the one before, at most a day.
inline constexpr int64_t kFirstSignInLockSeconds = 5 * 60;
inline constexpr int64_t kLongestSignInLockSeconds = 24 * 3600;
// Names one source may try wrong passwords for in a day before it is locked.
inline constexpr int kFreeSprayedNames = 10;
// A source's first lock; each later one twice as long, at most a day.
inline constexpr int64_t kFirstSourceLockSeconds = 3600;

// One password tried.
struct PasswordTry {
  std::string name;    // whose password: nameOfAgent() or nameOfUser()
  std::string source;  // the peer's address
  std::string device;  // the device the request's token was issued to ("" without a token)
};
// The name of a demo agent's password, whichever way the road names the agent.
std::string nameOfAgent(int64_t agentId);
// The name of a user name that is no agent's.
std::string nameOfUser(const std::string& userName);

struct TriedPassword {
  bool right = false;
  bool locked = false;  // a lock holds the try's name now (this try's or an earlier one)
  std::string refusal;  // when not right: the wait, or the warning, to answer with
};
// Tries a password under the bounds: `matches` compares it, and runs only
// when no lock holds the try; a wrong one is counted.
TriedPassword tryPassword(SimDatabase& db, const PasswordTry& tried,
                          const std::function<bool()>& matches);
// A right password at sign-in: the count it was tried under starts afresh,
// and the device goes on from now on however the name is guessed at.
void rememberSignIn(SimDatabase& db, const PasswordTry& tried);

// "5分钟", "1小时", "1小时30分钟": a wait as the agent reads it, in whole
// minutes rounded up.
std::string waitText(int64_t seconds);

// Seed step: the table of wrong passwords per user name.
bool seedSignInTries(SimDatabase& db);
// Seed step: the devices that signed in as an agent, and the names each
// source tried wrong passwords for.
bool seedPasswordSources(SimDatabase& db);

}  // namespace agentsim
