#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Money as the bank keeps it: whole fen, never floating-point yuan.
namespace agentsim {

// An amount of yuan written in decimal ("1234.56", "1234.5", "1234",
// "1234.560") in fen; no value for a negative, malformed or fractional-fen
// amount, or one too large to be a premium.
std::optional<int64_t> fenOf(std::string_view yuan);
// Fen as yuan with two decimals: "1234.56", "10000.00".
std::string yuanText(int64_t fen);
// Fen as a JSON number of yuan: whole yuan as an integer, else the decimal.
nlohmann::json yuanNumber(int64_t fen);

}  // namespace agentsim
