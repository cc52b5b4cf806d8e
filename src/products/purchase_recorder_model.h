#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One gift-card order of the purchase records, from an item of "5033"'s
// "orderList". Numbers are written "%d" ("0" when missing), the amount
// "%0.2f" of its double value ("0.00" when missing); texts come as they are
// and stay without value when missing.
class PurchaseRecorderModel {
 public:
  static PurchaseRecorderModel newModel(const nlohmann::json& item);

  std::string recorderAgentId;
  std::string recorderAmout;
  std::string recorderCount;
  std::string recorderCouponConfigId;
  std::optional<std::string> recorderCouponConfigName;
  std::string recorderId;
  std::optional<std::string> recorderOrderNo;
  std::optional<std::string> recorderState;
  std::optional<std::string> recorderStateName;
  std::optional<std::string> recorderSubmitTime;
};
