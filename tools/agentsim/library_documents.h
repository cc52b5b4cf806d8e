#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

// The learning library: documents by category, each category "21" (产品支持),
// "23", "24" and "22" holding some fourteen documents. "21" is divided into
// three sub-categories and "22" into one; a category with sub-categories
// lists its first sub-category's documents. Favourites are kept per agent.

inline constexpr int64_t kLibraryPageSize = 10;

struct LibraryPage {
  nlohmann::json documents = nlohmann::json::array();
  int64_t totalCount = 0;
  nlohmann::json childTypes = nlohmann::json::array();  // [{"childId", "childName"}]
  bool readFailed = false;  // its rows could not be read: a failure, not an empty page
};

// One page (from 1) of a category or sub-category; no value for an unknown
// code. Only a category's own code carries its sub-categories.
std::optional<LibraryPage> libraryPage(SimDatabase& db, const std::string& docsType,
                                       int64_t pageNo);
// One page of the agent's favourites, in the order they were marked.
LibraryPage favouriteDocumentsPage(SimDatabase& db, int64_t agentId, int64_t pageNo);
// The whole document with "content", "collect" (1 or 0 for that agent) and
// "attachList"; no document for an unknown id, and readFailed (no document)
// when its attachments cannot be read.
struct LibraryDocument {
  std::optional<nlohmann::json> doc;
  bool readFailed = false;
};
LibraryDocument libraryDocument(SimDatabase& db, int64_t agentId, const std::string& docsId);
// Marks the document a favourite of the agent, or takes the mark away; no
// value for an unknown id, else whether it is now marked.
std::optional<bool> toggleFavouriteDocument(SimDatabase& db, int64_t agentId,
                                            const std::string& docsId);

// Seed step: the documents, their attachments (rows of the attachment table
// and real files: a PDF guide, a WAV chime, an MP3, a Motion JPEG movie, ...)
// and a few favourites of agent01.
bool seedLibraryDocuments(SimDatabase& db);
// Seed step: a library made before loses the attachment whose name climbed
// out of its folder (hostile names belong to the tests that plant them).
bool seedLibraryPlainNames(SimDatabase& db);
// Seed step: a document a library made before left without a body gets
// its body.
bool seedLibraryBodies(SimDatabase& db);

}  // namespace agentsim
