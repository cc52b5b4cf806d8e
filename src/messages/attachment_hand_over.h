#pragma once

#include <nlohmann/json.hpp>

// Message attachments go to the one download manager of the process, opened
// by its class name: with an attachment's "attachId", "attachName" and
// "attachType" it takes that file in (a file it holds already is not added
// again) and shows it; without one it only shows what it holds.
namespace attachment_hand_over {

inline constexpr const char* kManagerClass = "KnowledgeDownloadViewController";

// Hands the attachment (a dictionary of a message's "attaches") to the
// manager and pushes the manager, animated.
void openAttachment(const nlohmann::json& attachment);
// Pushes the manager without handing it anything.
void openManager();

}  // namespace attachment_hand_over
