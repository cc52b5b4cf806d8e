#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

struct Attachment {
  std::string attachmentId;
  std::string name;
  std::string type;
  int64_t size = 0;
};

std::optional<Attachment> findAttachment(SimDatabase& db, const std::string& attachmentId);
// The attachment's bytes: made from its id, the same at every request.
std::string attachmentBytes(const Attachment& attachment);

// Seed step: the "attachments" table with a few demo files.
bool seedAttachments(SimDatabase& db);

}  // namespace agentsim
