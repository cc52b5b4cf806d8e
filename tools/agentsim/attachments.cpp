/*
 * Finds what to send for an attachment id: a file of that name in the folder beside the database
 * comes first, and without one the table's row is turned into bytes in memory. Those bytes follow
 * the extension of the row's name. The seed steps depend on their order: seedAttachments creates
 * the table, seedAttachmentFiles adds the notice, writes the files and records their sizes, and
 * seedAttachmentOwners adds the owner column that attachmentOwner reads.
 */
#include "attachments.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "demo_files.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

// A row's file made in memory when its file is missing is no larger than
// this.
constexpr int64_t kMaxMadeBytes = int64_t{16} << 20;

// The text of a demo document: its heading and paragraphs.
struct DemoDocument {
  // Matched against the row's id in pdfOf; a PDF row whose id has no entry here gets a one-line
  // page instead.
  const char* attachmentId;
  const char* title;
  std::vector<std::string> paragraphs;
};

const std::vector<DemoDocument>& demoDocuments() {
  static const std::vector<DemoDocument> documents = {
      {"1001",
       "《康乐人生》产品说明书",
       {"一、产品名称：康乐人生终身寿险（演示产品）。",
        "二、保险责任：被保险人身故或全残，按基本保险金额给付身故保险金或全残保险金；"
        "因交通意外身故，另按基本保险金额给付意外身故保险金。",
        "三、投保年龄：出生满28天至65周岁。保险期间：终身。交费期间：趸交、5年、10年或20年。",
        "四、犹豫期：投保人收到保险合同后15日内可以解除合同，本公司退还全部保险费。",
        "五、责任免除：投保人对被保险人的故意杀害、故意伤害；被保险人故意犯罪或抗拒依法采取的"
        "刑事强制措施；被保险人自合同成立之日起两年内自杀。",
        "本说明书为演示资料，仅供代理人培训使用，具体内容以保险合同条款为准。"}},
      {kProblemNoticeId,
       "问题件通知书",
       {"尊敬的客户：", "您的投保申请在审核中需要补充以下资料，请于十个工作日内交给您的代理人：",
        "1. 被保险人身份证件的复印件；", "2. 被保险人近六个月内的体检报告。",
        "逾期未补充资料的，本公司将按撤回投保申请处理。如有疑问，请联系您的代理人。"}},
  };
  return documents;
}

// The name's extension in lower case, without the dot.
std::string extensionOf(const std::string& name) {
  // The last dot counts, so "a.b.PDF" gives "pdf"; a name without a dot gives "", which
  // attachmentBytes answers with noise.
  const auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  // Names hold UTF-8 bytes above 0x7f, which may be negative as char, and tolower is undefined for
  // those without the cast.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string pdfOf(const Attachment& attachment) {
  for (const auto& document : demoDocuments())
    if (attachment.attachmentId == document.attachmentId)
      return demoPdf(document.title, document.paragraphs);
  const std::string stem = attachment.name.substr(0, attachment.name.rfind('.'));
  return demoPdf(stem, {"本文件为演示资料，仅供代理人培训使用。"});
}

// A Word document as rich text, which word processors open under ".doc".
std::string richTextOf(const Attachment& attachment) {
  std::string text =
      "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134;}}\\f0\\fs24\\uc1 ";
  const std::string body = attachment.name.substr(0, attachment.name.rfind('.')) +
                           "\n本文件为演示资料，仅供代理人培训使用，具体内容以保险合同条款为准。";
  // Each character outside ASCII as its Unicode number (UTF-8 decoded).
  for (size_t i = 0; i < body.size();) {
    // The lead byte gives the sequence length and its own payload bits: 0xe9 means 3 bytes and a
    // mask of 0x3f >> 2 = 0x0f, leaving 9. With 0x97 and 0xae following, the code becomes 0x95ee.
    const auto lead = static_cast<unsigned char>(body[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    uint32_t code = length == 1 ? lead : lead & (0x3f >> (length - 1));
    // The bound keeps a sequence cut off at the end of the name from reading past it.
    for (int k = 1; k < length && i + k < body.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(body[i + k]) & 0x3f);
    i += length;
    if (code == '\n')
      text += "\\par ";
    else if (code == '\\' || code == '{' || code == '}')
      text += std::string("\\") + static_cast<char>(code);
    else if (code < 0x80)
      text += static_cast<char>(code);
    else if (code <= 0xffff)
      text += "\\u" + std::to_string(static_cast<int16_t>(code)) + "?";
  }
  return text + "\\par}\n";
}

// Bytes made from the id: what a file of no known type holds.
std::string noiseOf(const Attachment& attachment) {
  // A negative size counts as 0; cast directly to size_t it would ask for an enormous string.
  std::string bytes(static_cast<size_t>(std::max<int64_t>(attachment.size, 0)), '\0');
  // The id is folded into the generator's starting state, so the same id and size give the same
  // bytes on each call.
  uint32_t x = 2166136261u;
  for (char c : attachment.attachmentId) x = (x ^ static_cast<unsigned char>(c)) * 16777619u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x);
  }
  return bytes;
}

}  // namespace

std::optional<Attachment> findAttachment(SimDatabase& db, const std::string& attachmentId) {
  auto row =
      db.queryRow("SELECT attachment_id, name, type, size FROM attachments WHERE attachment_id = ?",
                  {attachmentId});
  if (!row) return std::nullopt;
  return Attachment{textOf((*row)[0]), textOf((*row)[1]), textOf((*row)[2]), integerOf((*row)[3])};
}

// An unknown id and an attachment without an owner both give no value, so a caller that must tell
// them apart needs findAttachment too.
std::optional<int64_t> attachmentOwner(SimDatabase& db, const std::string& attachmentId) {
  auto row = db.queryRow(
      "SELECT agent_id FROM attachments WHERE attachment_id = ? AND agent_id IS NOT NULL",
      {attachmentId});
  if (!row) return std::nullopt;
  return integerOf((*row)[0]);
}

std::optional<std::string> attachmentBytes(const Attachment& attachment,
                                           const std::filesystem::path& folder) {
  const std::string ext = extensionOf(attachment.name);
  if (ext == "pdf") return pdfOf(attachment);
  if (ext == "wav") return demoWav(3.0);
  if (ext == "mp4") return demoMedia(DemoMedia::H264Mp4, folder);
  if (ext == "mov") return demoMedia(DemoMedia::MjpegMov, folder);
  if (ext == "mp3") return demoMedia(DemoMedia::Mp3, folder);
  if (ext == "doc") return richTextOf(attachment);
  return noiseOf(attachment);
}

std::filesystem::path attachmentFolder(const SimDatabase& db) {
  return db.file().parent_path() / "attachments";
}

std::shared_ptr<const ServedFile> attachmentContent(SimDatabase& db,
                                                    const std::string& attachmentId,
                                                    ServedFile::Open& result) {
  // Set first, so that the early returns below report a missing file even when no path could be
  // formed from the id.
  result = ServedFile::Open::kMissing;
  if (auto file = platform::joinInside(attachmentFolder(db), attachmentId)) {
    // Any outcome but kMissing ends the search here: a refused file is reported as such and not
    // replaced by bytes made from the row.
    auto served = ServedFile::open(*file, result);
    if (result != ServedFile::Open::kMissing) return served;
  }
  auto attachment = findAttachment(db, attachmentId);
  // The size is tested before anything is made because noiseOf allocates as many bytes as the row
  // states.
  if (!attachment || attachment->size > kMaxMadeBytes) return nullptr;
  auto bytes = attachmentBytes(*attachment, attachmentFolder(db));
  if (!bytes) return nullptr;
  result = ServedFile::Open::kOpened;
  return ServedFile::ofBytes(std::move(*bytes));
}

bool seedAttachmentFiles(SimDatabase& db) {
  // The notice is added before the rows are listed, so the loop below writes its file with the
  // others.
  if (!db.execute("INSERT INTO attachments (attachment_id, name, type, size) VALUES (?,?,?,?)",
                  {std::string(kProblemNoticeId), std::string("问题件通知书.pdf"),
                   std::string("02"), int64_t{0}}))
    return false;
  auto rows = db.query("SELECT attachment_id FROM attachments");
  if (!rows) return false;
  // The folder has to exist before the loop, since encoding a movie or MP3 uses a scratch file in
  // it.
  if (!platform::makeLocalFolders(attachmentFolder(db))) return false;
  for (const auto& row : *rows) {
    auto attachment = findAttachment(db, textOf(row[0]));
    auto file = platform::joinInside(attachmentFolder(db), textOf(row[0]));
    if (!attachment || !file) return false;
    // A file this machine cannot make (no encoder) is left out, its row kept.
    auto bytes = attachmentBytes(*attachment, attachmentFolder(db));
    // Such a row keeps the size it had, 0 for the seeded ones.
    if (!bytes) continue;
    // The file is written before its size is recorded, so a failed write leaves the row's size as
    // it was.
    if (!platform::writeFileAtomically(*file, *bytes) ||
        !db.execute("UPDATE attachments SET size = ? WHERE attachment_id = ?",
                    {static_cast<int64_t>(bytes->size()), attachment->attachmentId}))
      return false;
  }
  return true;
}

bool seedAttachments(SimDatabase& db) {
  // Without IF NOT EXISTS this fails on a database that already has the table, so the step is
  // meant for a single run.
  if (!db.execute("CREATE TABLE attachments (attachment_id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                  " type TEXT NOT NULL, size INTEGER NOT NULL)"))
    return false;
  // The sizes are the files' own, set when they are made.
  const Attachment demo[] = {
      {"1001", "产品说明书.pdf", "01", 0},
      {"1002", "培训视频.mp4", "03", 0},
      {"1003", "保险条款.doc", "02", 0},
      {"1004", "晨会录音.wav", "04", 0},
  };
  for (const auto& a : demo) {
    if (!db.execute("INSERT INTO attachments (attachment_id, name, type, size) VALUES (?,?,?,?)",
                    {a.attachmentId, a.name, a.type, a.size}))
      return false;
  }
  return true;
}

bool seedAttachmentOwners(SimDatabase& db) {
  // Existing rows get NULL in the new column, which attachmentOwner reads as no owner. The
  // notice's row must already be there for the UPDATE to find it.
  return db.execute("ALTER TABLE attachments ADD COLUMN agent_id INTEGER") &&
         db.execute("UPDATE attachments SET agent_id = ? WHERE attachment_id = ?",
                    {kAgent01, std::string(kProblemNoticeId)});
}

}  // namespace agentsim
