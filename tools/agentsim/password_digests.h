#pragma once

#include <cstdint>
#include <string>

#include "sim_database.h"

namespace agentsim {

// The lower-case MD5 of each demo agent's password, which the commission
// pages compare with their "encryptpwd". A password change keeps it current.
bool seedPasswordDigests(SimDatabase& db);
void storePasswordDigest(SimDatabase& db, int64_t agentId, const std::string& password);
bool passwordDigestMatches(SimDatabase& db, int64_t agentId, const std::string& digest);

}  // namespace agentsim
