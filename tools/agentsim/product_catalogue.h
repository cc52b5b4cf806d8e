#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "sim_database.h"

namespace httplib {
class Server;
}

namespace agentsim {

// Seed step: products of four types (none of type "05"), the customers of
// agent01 who keep them among their favourites or viewed them, and the
// promotions with their products.
bool seedProductCatalogue(SimDatabase& db);
// Seed step: every product under its own card, and the women's products.
bool seedCatalogueCards(SimDatabase& db);
// The day a demo promotion (301 to 303) ends, some days ahead of the clock,
// kept relative to it ("~-D").
std::string promotionEndDay(int64_t promotionId);

// A product as "5012" lists it; no value for an unknown id.
std::optional<nlohmann::json> productJson(SimDatabase& db, int64_t productId);
// The products on sale of a type, or of a promotion, as "5012" lists them.
// No value when the rows could not be read.
std::optional<nlohmann::json> productsWhere(SimDatabase& db, const char* column,
                                            const SqlValue& value);

// The agent's customers of a product ({userId, userName, realName,
// viewTime}): those who viewed it and keep it among their favourites
// (person_favourites.h), or a page of those who viewed it; no value when
// they cannot be read.
std::optional<nlohmann::json> productFavourites(SimDatabase& db, int64_t productId,
                                                int64_t agentId);
std::optional<nlohmann::json> productViewersPage(SimDatabase& db, int64_t productId,
                                                 int64_t agentId, int64_t page, int64_t pageSize);

// The products' detail pages: /vek/product/detail?productId=N.
void addProductPages(httplib::Server& server, SimDatabase& db);

}  // namespace agentsim
