#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

// Head pictures that agents uploaded ("5024"), kept as Base64 text.
bool seedHeadPictures(SimDatabase& db);
// Stores the PNG bytes as the agent's head picture; the new picture id.
std::optional<int64_t> storeHeadPicture(SimDatabase& db, int64_t agentId, const std::string& png);
// The bytes of an uploaded picture; no value for any other id.
std::optional<std::string> uploadedPicture(SimDatabase& db, const std::string& pictureId);

}  // namespace agentsim
