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
// How long a token lives after its last use (2 hours unless set); an idle
// token ends with its session.
void setIdleTokenLifetime(int64_t seconds);
// How long a token lives at most from when it was issued, however often it
// is used (8 hours unless set); then its session ends and the agent signs in
// anew.
void setTokenLifetime(int64_t seconds);
int64_t tokenLifetimeSeconds();
// What a live token brings to a request.
struct TokenSession {
  std::string key;         // the session key issued with it
  bool signedOut = false;  // its last sign-in was ended by a sign-out
  int64_t agentId = 0;     // the agent its last sign-in bound it to (0: none)
  std::string deviceNo;    // the device it was issued to
};
// The token's session (the token counts as used from then on); no value for
// an unknown token, or one idle too long or past its lifetime.
std::optional<TokenSession> sessionOf(SimDatabase& db, const std::string& appToken);

bool recordDeviceToken(SimDatabase& db, const std::string& appToken,
                       const std::string& deviceToken);
std::optional<std::string> deviceTokenOf(SimDatabase& db, const std::string& appToken);

// Which agent signed in with the token. A sign-out ends that session: the
// token serves no agent's requests until the next sign-in.
bool recordSignIn(SimDatabase& db, const std::string& appToken, int64_t agentId);
bool recordSignOut(SimDatabase& db, const std::string& appToken);

// Seed step: the tables of tokens, device tokens and sign-ins.
bool seedAppTokens(SimDatabase& db);
// Seed step: when each token was first used (tokens issued before count as used).
bool seedAppTokenUse(SimDatabase& db);
// Seed step: each token's last use, and sign-outs kept as such.
bool seedTokenSessions(SimDatabase& db);

}  // namespace agentsim
