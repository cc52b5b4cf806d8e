#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "served_file.h"
#include "sim_database.h"

namespace agentsim {

// The demo problem-case document: like every case document, served only
// to its own agent, proven by the agent's password.
inline constexpr const char* kProblemNoticeId = "2001";

struct Attachment {
  std::string attachmentId;
  std::string name;
  std::string type;
  int64_t size = 0;
};

std::optional<Attachment> findAttachment(SimDatabase& db, const std::string& attachmentId);
// The agent an attachment belongs to (served to no one else); no value for
// an attachment anyone may read.
std::optional<int64_t> attachmentOwner(SimDatabase& db, const std::string& attachmentId);
// The demo attachment's file, by its name's extension: a PDF with a page of
// Chinese text, a WAV chime, an MP4 or QuickTime movie or an MP3 (encoded
// through a scratch file in the folder), a ".doc" as rich text; other names
// get bytes made from the id. No value when this machine cannot encode it.
std::optional<std::string> attachmentBytes(const Attachment& attachment,
                                           const std::filesystem::path& folder);

// The folder of attachment files: "attachments" in the data folder. The file
// named by an attachment id holds that attachment's bytes.
std::filesystem::path attachmentFolder(const SimDatabase& db);
// What the servlet sends for an id: the file of that name in the folder,
// opened through the opener (kRefused, and no file, when something else
// stands there), else the bytes of the demo table's row (a row past 16 MB
// is not made); no file and kMissing when neither exists.
std::shared_ptr<const ServedFile> attachmentContent(SimDatabase& db,
                                                    const std::string& attachmentId,
                                                    ServedFile::Open& result);

// Seed step: the "attachments" table with a few demo files (their sizes
// are set when the files are made).
bool seedAttachments(SimDatabase& db);
// Seed step: a problem-case document in the table, and every attachment of
// the table written as a file into the attachment folder, its row given the
// file's size.
bool seedAttachmentFiles(SimDatabase& db);
// Seed step: the problem-case document belongs to agent01.
bool seedAttachmentOwners(SimDatabase& db);

}  // namespace agentsim
