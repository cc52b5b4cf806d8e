#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One hand-out of the hand-out records, from an item of the "list" of
// "5029" or "5028". Times are milliseconds since 1970, shown as the UTC day
// after their caption.
class GetInfoModel {
 public:
  static GetInfoModel newModel(const nlohmann::json& item);

  // A phone of 7 characters or more with characters 3 to 6 as "****".
  static std::optional<std::string> maskedPhone(const std::optional<std::string>& phone);
  // The caption and the day of the milliseconds (1970-01-01 for a missing
  // time); the caption alone for a negative time.
  static std::string captionedDay(const std::string& caption, const nlohmann::json& millis);

  std::optional<std::string> GetSendToName;
  std::optional<std::string> GetSendToPhone;
  std::string GetSendTime;
  std::optional<std::string> GetEndTime;  // none for 0 or a missing end
  std::optional<std::string> GetCategory;
  std::optional<std::string> GetCouponName;  // the card given, as the wallet names it
  std::optional<std::string> GetActionName;
  std::string GetActionTime;
  std::string GetActionNumber;
};
