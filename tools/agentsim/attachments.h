#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

// The demo problem-case document: like every case document, served only
// to an agent who proves who they are.
inline constexpr const char* kProblemNoticeId = "2001";

struct Attachment {
  std::string attachmentId;
  std::string name;
  std::string type;
  int64_t size = 0;
};

std::optional<Attachment> findAttachment(SimDatabase& db, const std::string& attachmentId);
// The attachment's bytes: made from its id, the same at every request.
std::string attachmentBytes(const Attachment& attachment);

// The folder of attachment files: "attachments" in the data folder. The file
// named by an attachment id holds that attachment's bytes.
std::filesystem::path attachmentFolder(const SimDatabase& db);
// What the servlet sends for an id: the file of that name in the folder,
// else the bytes of the demo table's row; no value when neither exists.
std::optional<std::string> attachmentContent(SimDatabase& db, const std::string& attachmentId);

// Seed step: the "attachments" table with a few demo files.
bool seedAttachments(SimDatabase& db);
// Seed step: a problem-case document in the table, and every attachment of
// the table written as a file into the attachment folder.
bool seedAttachmentFiles(SimDatabase& db);

}  // namespace agentsim
