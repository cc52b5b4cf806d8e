#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "service/records/json_record.h"

// The base of records that screens also fill key by key: there the members
// "id" and "description" land in itemId and itemDescription unless the
// record has a field of that name itself (a field always wins).
class ModelKVC : public JSONRecord {
 public:
  Text itemId;
  Text itemDescription;
  std::optional<nlohmann::json> reviews = nlohmann::json::array();  // nothing fills it

  template <class R>
  static void declareFields(R& list) {
    list.text("itemId", &ModelKVC::itemId);
    list.text("itemDescription", &ModelKVC::itemDescription);
    list.values("reviews", &ModelKVC::reviews);
  }

 protected:
  void setValueForUndefinedKey(const nlohmann::json& value, std::string_view key) override;
};
