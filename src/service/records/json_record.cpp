/*
 * Handles member names that have no field: a write is logged and dropped, a read is logged and
 * gives null.
 */
#include "service/records/json_record.h"

#include "platform/foundation/log.h"

void JSONRecord::setValueForUndefinedKey(const nlohmann::json&, std::string_view key) {
  platform::log("Undefined Key: " + std::string(key));
}

nlohmann::json JSONRecord::valueForUndefinedKey(std::string_view key) const {
  platform::log("Undefined Key: " + std::string(key));
  return nullptr;
}
