#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

// The news items of a category ("50" … "55") or the greeting cards of one
// ("01" … "03"), a page of 10 at a time: {"totalCount", member: [...]},
// the member "informationNewVO" for news and "informationCardVO" for cards.
// No value for an unknown category.
std::optional<nlohmann::json> informationPage(const std::string& type, int64_t pageNo);

// The news item or card of an id; no value for an unknown one.
std::optional<nlohmann::json> newsItem(const std::string& newsId);
std::optional<nlohmann::json> greetingCard(const std::string& cardId);
// Whether the news item has a picture (one item has none).
bool newsHasPicture(const std::string& newsId);

// Keeps an agent's text of a card under a new id that cannot be guessed.
std::optional<std::string> saveCardText(SimDatabase& db, int64_t agentId, const std::string& cardId,
                                        const std::string& text);
// The text kept under a modify id of that card.
std::optional<std::string> cardText(SimDatabase& db, const std::string& cardId,
                                    const std::string& modifyId);

// The page of an item or card, the card with a saved text for a modify id.
std::optional<std::string> informationPageHtml(SimDatabase& db, const std::string& id,
                                               const std::string& type,
                                               const std::string& modifyId);

// Seed step: the table of the agents' card texts.
bool seedCardTexts(SimDatabase& db);

}  // namespace agentsim
