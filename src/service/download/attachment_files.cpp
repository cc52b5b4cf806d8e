#include "service/download/attachment_files.h"

#include <algorithm>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_request.h"
#include "platform/net/resume_record.h"
#include "service/data/resouce.h"
#include "service/request/server_address.h"
#include "service/session/shared_instance.h"

namespace {

// Control characters (a newline, a tab, DEL) become "_" as separators do: a
// file name that no listing or shell shows as it is would hide the file. A
// NUL byte still makes no name at all.
std::string withoutControls(std::string name) {
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte > 0 && byte < 0x20) || byte == 0x7f) c = '_';
  }
  return name;
}

// An agent's files lie in a folder of his own, "agent-<id>" (no "_", so no
// attachment's file takes its name); a record of an earlier version, which
// names no agent, keeps the shared folder.
std::optional<std::filesystem::path> fileIn(const std::filesystem::path& folder,
                                            const Resouce& record, const std::string& agent) {
  auto place = folder;
  if (!agent.empty()) {
    const auto own = platform::joinInside(folder, withoutControls("agent-" + agent));
    if (!own || own->parent_path() != folder) return std::nullopt;
    place = *own;
  }
  return platform::joinInside(place, withoutControls(record.resouceID + "_" + record.resouceName));
}

// A record not stored yet names no agent: it is the signed-in agent's.
std::optional<std::filesystem::path> fileIn(const std::filesystem::path& folder,
                                            const Resouce& record) {
  return fileIn(folder, record,
                record.resouceAgent.empty() ? Resouce::owner() : record.resouceAgent);
}

}  // namespace

std::optional<std::filesystem::path> attachmentFilePath(const Resouce& record) {
  return fileIn(platform::AppPaths::shared().documentsDir(), record);
}

std::vector<std::shared_ptr<Resouce>> attachmentFilesOnDisk(size_t maxFiles) {
  std::vector<std::shared_ptr<Resouce>> records;
  const std::string agent = Resouce::owner();
  if (agent.empty()) return records;
  Resouce probe;
  probe.resouceID = "0";
  probe.resouceName = "x";
  const auto file = fileIn(platform::AppPaths::shared().documentsDir(), probe, agent);
  if (!file) return records;
  auto names = platform::localFolderFiles(file->parent_path(), maxFiles);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const size_t cut = name.find('_');
    if (cut == 0 || cut == std::string::npos || cut + 1 == name.size()) continue;
    auto record = std::make_shared<Resouce>();
    record->resouceID = name.substr(0, cut);
    record->resouceName = name.substr(cut + 1);
    record->resouceDown = "1";
    record->resouceStatus = "0";
    record->isFirst = "1";
    record->resouceAgent = agent;
    // Listed only when the name leads back to this very file.
    if (attachmentFilePath(*record) == file->parent_path() / name)
      records.push_back(std::move(record));
  }
  return records;
}

std::optional<std::filesystem::path> attachmentPartialFilePath(const Resouce& record) {
  return fileIn(platform::AppPaths::shared().documentsTempDir(), record);
}

std::optional<std::filesystem::path> attachmentArrivalFilePath(const Resouce& record) {
  // "arrived" holds no "_", so no partial file "<id>_<name>" can take its name.
  return fileIn(platform::AppPaths::shared().documentsTempDir() / "arrived", record);
}

std::optional<std::filesystem::path> earlierAttachmentFilePath(const Resouce& record) {
  return fileIn(platform::AppPaths::shared().documentsDir(), record, "");
}

std::optional<std::filesystem::path> earlierAttachmentPartialFilePath(const Resouce& record) {
  return fileIn(platform::AppPaths::shared().documentsTempDir(), record, "");
}

std::string attachmentServletUrl(const std::string& userId, const std::string& attachmentId,
                                 const std::string& attachmentName,
                                 const std::string& attachmentType,
                                 const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::pair<std::string, std::string>> values = {
      {"userId", userId},
      {"userToken", platform::Settings::shared().text(platform::setting::kAttachmentUserToken)},
      {"attachmentId", attachmentId},
      {"attachmentName", attachmentName},
      {"attachmentType", attachmentType},
  };
  values.insert(values.end(), extra.begin(), extra.end());
  return agentServerUrl("vek/servlet/getAttachment?") + platform::formUrlEncode(values);
}

bool attachmentPartialFileMayCount(const Resouce& record) {
  const auto partial = attachmentPartialFilePath(record);
  if (!partial) return false;
  const auto kept = platform::ResumeRecord::read(platform::resumeRecordPath(*partial));
  return !kept || kept->digest.empty();
}

std::string attachmentDownloadUrl(const Resouce& record) {
  return attachmentServletUrl(SharedInstance::sharedInstance().userId().value_or(""),
                              record.resouceID, record.resouceName, record.resouceType);
}
