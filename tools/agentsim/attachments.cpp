#include "attachments.h"

#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"

namespace agentsim {

std::optional<Attachment> findAttachment(SimDatabase& db, const std::string& attachmentId) {
  auto row =
      db.queryRow("SELECT attachment_id, name, type, size FROM attachments WHERE attachment_id = ?",
                  {attachmentId});
  if (!row) return std::nullopt;
  return Attachment{textOf((*row)[0]), textOf((*row)[1]), textOf((*row)[2]), integerOf((*row)[3])};
}

std::string attachmentBytes(const Attachment& attachment) {
  std::string bytes(static_cast<size_t>(std::max<int64_t>(attachment.size, 0)), '\0');
  uint32_t x = 2166136261u;
  for (char c : attachment.attachmentId) x = (x ^ static_cast<unsigned char>(c)) * 16777619u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x);
  }
  const std::string head = attachment.name.ends_with(".pdf") ? "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n" : "";
  bytes.replace(0, std::min(head.size(), bytes.size()), head.substr(0, bytes.size()));
  return bytes;
}

std::filesystem::path attachmentFolder(const SimDatabase& db) {
  return db.file().parent_path() / "attachments";
}

std::optional<std::string> attachmentContent(SimDatabase& db, const std::string& attachmentId) {
  if (auto file = platform::joinInside(attachmentFolder(db), attachmentId)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(*file, ec)) return platform::readFile(*file);
  }
  if (auto attachment = findAttachment(db, attachmentId)) return attachmentBytes(*attachment);
  return std::nullopt;
}

bool seedAttachmentFiles(SimDatabase& db) {
  if (!db.execute("INSERT INTO attachments (attachment_id, name, type, size) VALUES (?,?,?,?)",
                  {std::string(kProblemNoticeId), std::string("问题件通知书.pdf"),
                   std::string("02"), int64_t{48 * 1024}}))
    return false;
  auto rows = db.query("SELECT attachment_id FROM attachments");
  if (!rows) return false;
  std::error_code ec;
  std::filesystem::create_directories(attachmentFolder(db), ec);
  for (const auto& row : *rows) {
    auto attachment = findAttachment(db, textOf(row[0]));
    auto file = platform::joinInside(attachmentFolder(db), textOf(row[0]));
    if (!attachment || !file || !platform::writeFileAtomically(*file, attachmentBytes(*attachment)))
      return false;
  }
  return true;
}

bool seedAttachments(SimDatabase& db) {
  if (!db.execute("CREATE TABLE attachments (attachment_id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                  " type TEXT NOT NULL, size INTEGER NOT NULL)"))
    return false;
  const Attachment demo[] = {
      {"1001", "产品说明书.pdf", "01", 256 * 1024},
      {"1002", "培训视频.mp4", "03", 1024 * 1024},
      {"1003", "保险条款.doc", "02", 64 * 1024},
  };
  for (const auto& a : demo) {
    if (!db.execute("INSERT INTO attachments (attachment_id, name, type, size) VALUES (?,?,?,?)",
                    {a.attachmentId, a.name, a.type, a.size}))
      return false;
  }
  return true;
}

}  // namespace agentsim
