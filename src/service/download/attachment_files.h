#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Resouce;

// Where an attachment's files lie and the address it is fetched from. The
// server's id and name make one file name, "<id>_<name>", that cannot leave
// its folder (separators and dot steps are neutralised, control characters
// become "_"). Whatever opens,
// lists or deletes an attachment file takes its path from here, so that the
// download and its readers agree on the name. No value when the id and name
// make no file name at all.

// An agent's record keeps its files in folders of his own,
// "Documents/agent-<agent id>/…" and "Documents/temp/agent-<agent id>/…"; a
// record that names no agent (not stored yet) is taken as the signed-in
// agent's. Only the earlier… paths below reach where earlier versions kept
// the files, directly in those folders.

// The finished file: "Documents/<id>_<name>".
std::optional<std::filesystem::path> attachmentFilePath(const Resouce& record);
// The partial file while downloading: "Documents/temp/<id>_<name>"; a later
// download of the same attachment continues it.
std::optional<std::filesystem::path> attachmentPartialFilePath(const Resouce& record);
// Where a complete answer waits until it is known to be the file (a success
// status) and is moved to the finished file: "Documents/temp/arrived/<id>_<name>".
std::optional<std::filesystem::path> attachmentArrivalFilePath(const Resouce& record);

// The signed-in agent's finished files as records of downloaded
// attachments (id and name read from "<id>_<name>", at most `maxFiles`):
// what is already on disk stays reachable when the records cannot be read.
std::vector<std::shared_ptr<Resouce>> attachmentFilesOnDisk(size_t maxFiles);

// Whether the partial file, once of the whole length, may count as the
// finished file unchecked: only when its first answer gave no digest of the
// file (a file with one is checked by downloading it again).
bool attachmentPartialFileMayCount(const Resouce& record);

// Where an earlier version kept a record's finished and partial files.
std::optional<std::filesystem::path> earlierAttachmentFilePath(const Resouce& record);
std::optional<std::filesystem::path> earlierAttachmentPartialFilePath(const Resouce& record);

// The attachment servlet of the agent server:
// "<base>/vek/servlet/getAttachment?userId=…&userToken=…&attachmentId=…
// &attachmentName=…&attachmentType=…" followed by the extra pairs, every
// value percent-encoded as UTF-8. The user token is the setting
// attachmentUserToken.
std::string attachmentServletUrl(
    const std::string& userId, const std::string& attachmentId, const std::string& attachmentName,
    const std::string& attachmentType,
    const std::vector<std::pair<std::string, std::string>>& extra = {});
// The download address of a record for the signed-in agent.
std::string attachmentDownloadUrl(const Resouce& record);
