#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

struct IssuedToken {
  std::string appToken;
  std::string key;  // the session key, 32 characters
};

// Issues a new app token and session key and keeps them, so that an
// application authenticated once goes on working across restarts.
std::optional<IssuedToken> issueAppToken(SimDatabase& db, const std::string& deviceNo);
// How long a token lives while no request uses it (issuing drops the
// expired ones); one hour unless set.
void setUnusedTokenLifetime(int64_t seconds);
// The session key issued with the token (the token counts as used from
// then on); no value for an unknown token.
std::optional<std::string> sessionKeyOf(SimDatabase& db, const std::string& appToken);

bool recordDeviceToken(SimDatabase& db, const std::string& appToken,
                       const std::string& deviceToken);
std::optional<std::string> deviceTokenOf(SimDatabase& db, const std::string& appToken);

// Which agent signed in with the token (sign-in and sign-out keep it).
bool recordSignIn(SimDatabase& db, const std::string& appToken, int64_t agentId);
bool recordSignOut(SimDatabase& db, const std::string& appToken);

// Seed step: the tables of tokens, device tokens and sign-ins.
bool seedAppTokens(SimDatabase& db);
// Seed step: when each token was first used (tokens issued before count as used).
bool seedAppTokenUse(SimDatabase& db);

}  // namespace agentsim
