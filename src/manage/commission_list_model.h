#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One monthly commission payout as the payout list receives it. Every
// member is a text named as the answer member it comes from; a missing
// member (or one that is neither a text nor a number) has no value.
struct CommissionListModel {
  std::optional<std::string> actualSal;
  std::optional<std::string> addDBen;
  std::optional<std::string> addPBen;
  std::optional<std::string> cityTax;
  std::optional<std::string> manageBen;
  std::optional<std::string> moth;
  std::optional<std::string> planSal;
  std::optional<std::string> salaryAcc;
  std::optional<std::string> salaryDate;
  std::optional<std::string> salesTax;
  std::optional<std::string> tax;
  std::optional<std::string> year;

  // The twelve members of one payout; a number becomes its decimal text,
  // members beyond the twelve are dropped.
  static CommissionListModel fromJson(const nlohmann::json& payout);
};
