#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sim_database.h"

namespace agentsim {

// A product whose premium the server calculates: listed for the premium
// trial ("5042") or for the pre-collection ("5080"), with its parameter
// definition ("5043") and its premium ("5044").
struct CalcProduct {
  int64_t productId = 0;
  std::string channel;   // "trial" or "precollect"
  std::string typeCode;  // "01" accident, "02" life, "03" health, "04" participating
  std::string name;
  std::string form;      // which parameter definition it has
  std::string premDesc;  // kept from the first seeds; the card reads cardPrice()
  std::string slogan;    // the pre-collection card's line
  std::string isPremToIns;
};

// Seed step: the calculable products of the premium trial.
bool seedCalculableProducts(SimDatabase& db);
// Seed step: the products of the pre-collection.
bool seedPrecollectProducts(SimDatabase& db);

// The products of a channel, by type code and id.
// No value when the rows could not be read.
std::optional<std::vector<CalcProduct>> calcProducts(SimDatabase& db, const std::string& channel);
std::optional<CalcProduct> findCalcProduct(SimDatabase& db, int64_t productId);

// What a pre-collection card prices the product at: a premium its form
// accepts whatever it is filled with ("" when the product has no premium).
std::string cardPrice(const CalcProduct& product);

// The parameter definition {"productId", "list"}, every member of each
// parameter and option present.
nlohmann::json productDefinition(const CalcProduct& product);

// The premium for a filled definition as "5044" answers it; an error text
// when the values break the product's rules.
struct PremiumResult {
  std::optional<nlohmann::json> answer;  // productId, totalPerm, amount, premiumYear, premium
  std::string error;
};
PremiumResult calculatePremium(const CalcProduct& product, const nlohmann::json& filled);

}  // namespace agentsim
