#pragma once

// Demo data of the policy service inquiries: applications under
// underwriting with their problem items. Every row belongs to the agent who
// wrote it and is served by one agent; associated business is what an agent
// serves but another wrote.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sim_database.h"

namespace agentsim {

// Today minus days, as "yyyyMMdd" (local time).
std::string dayCompact(int daysBack);

// An application's answer members, kept as one JSON document.
struct Application {
  std::string sendCode;
  int64_t writerId = 0;
  int64_t servingId = 0;
  std::string applyDay;  // "yyyyMMdd", for the date criteria
  nlohmann::json members;
};

// The applications an agent may see: its own business (written by it) or
// its associated business (served by it, written by another), newest first.
std::vector<Application> applicationsOf(SimDatabase& db, int64_t agentId, bool own);
// One application visible to the agent (own or associated).
std::optional<Application> applicationFor(SimDatabase& db, int64_t agentId,
                                          const std::string& sendCode);
// The problem items of an application, in item order.
nlohmann::json problemItemsOf(SimDatabase& db, const std::string& sendCode);

// A page of rows: "pageNo" read as number or text (1 when missing or below
// 1), pages of pageSize; the answer has "totalCount", "pageSize" and the
// rows under listKey; "code" is the text "200".
nlohmann::json pageOf(const nlohmann::json& rows, const nlohmann::json& pageNoValue,
                      const std::string& listKey, int64_t pageSize = 10);

// The text without blanks and line breaks at either end.
std::string trimmedText(const std::string& text);
// A flag of a request: JSON true, a non-zero number, or a text that starts
// with Y, y, T, t or 1-9.
bool readsTrue(const nlohmann::json& value);

// Seed step: applications and problem items.
bool seedApplications(SimDatabase& db);

}  // namespace agentsim
