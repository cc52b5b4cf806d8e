#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sim_database.h"

namespace agentsim {

// The message types the hub counts ("002" … "009") and the categories the
// server divides "006", "007" and "008" into.
struct MessageCategory {
  const char* parentType;  // "006", "007" or "008"
  const char* type;        // the category's own code
  const char* name;
};
const std::vector<MessageCategory>& messageCategories();
// The shown name of a type or category code; "" for an unknown code.
std::string messageTypeName(const std::string& type);

// A page of an agent's messages of one type or category (a type of
// categories lists all of them), newest first, without deleted ones.
struct MessagePage {
  nlohmann::json messages = nlohmann::json::array();
  int64_t totalCount = 0;
  bool readFailed = false;  // its rows could not be read: a failure, not an empty page
};
MessagePage messagePage(SimDatabase& db, int64_t agentId, const std::string& type, int64_t pageNo);
MessagePage favouritePage(SimDatabase& db, int64_t agentId, int64_t pageNo);

// The unread counts of the hub's types, or of one type's categories, as
// "messageList" entries {"messageType", "messageTypeName", "newMessageCount"};
// no value when they cannot be read (never a count of 0 for it).
std::optional<nlohmann::json> typeCounts(SimDatabase& db, int64_t agentId);
std::optional<nlohmann::json> categoryCounts(SimDatabase& db, int64_t agentId,
                                             const std::string& parentType);
// The sum of the agent's unread messages, or ownFigure when the agent has no
// messages in the store; no value when the store cannot be read.
std::optional<int64_t> unreadTotal(SimDatabase& db, int64_t agentId, int64_t ownFigure);

// One message of the agent (with its attachments), marked read; no value
// when it is not the agent's or was deleted.
std::optional<nlohmann::json> openMessage(SimDatabase& db, int64_t agentId, int64_t messageId);

enum class MessageChange { kDelete, kCollect, kUncollect };
// Applies the change to every id, all or none: false when an id is not one
// of the agent's messages (or not a favourite, for kUncollect).
bool changeMessages(SimDatabase& db, int64_t agentId, const std::vector<int64_t>& ids,
                    MessageChange change);

// Seed step: the "messages" table with the demo agents' messages.
bool seedMessages(SimDatabase& db);
// Seed step: the message tiles' module codes in agent01's module list.
bool seedMessageModules(SimDatabase& db);

}  // namespace agentsim
