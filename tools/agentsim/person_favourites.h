#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "sim_database.h"

// The products the agents' people keep among their favourites ("5025"),
// all of them products of the catalogue ("5027" opens each). An online
// customer keeps exactly the products for which "5027" lists her; the
// first person an agent recommended keeps 23, some others three. Products
// no longer on sale stay in the catalogue for those who keep them, out of
// the lists by type and promotion.
namespace agentsim {

// Seed step: the products no longer on sale and each person's favourites.
bool seedPersonFavourites(SimDatabase& db);

// How many favourites the person keeps, and a page of them (from 1) as
// "5025" lists them: the catalogue's product with the day it was kept
// ("collectedTime"); no value when they cannot be read.
std::optional<int64_t> favouriteTotal(SimDatabase& db, int64_t userId);
std::optional<nlohmann::json> favouritesPage(SimDatabase& db, int64_t userId, int64_t pageNo,
                                             int64_t pageSize);

}  // namespace agentsim
