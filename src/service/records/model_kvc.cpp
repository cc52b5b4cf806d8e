/*
 * Stores "id" and "description" in the item fields once Record::setValue has found no field of
 * that name.
 */
#include "service/records/model_kvc.h"

#include "service/records/value_conversion.h"

void ModelKVC::setValueForUndefinedKey(const nlohmann::json& value, std::string_view key) {
  if (key == "id") {
    itemId = record_values::toText(value);
  } else if (key == "description") {
    itemDescription = record_values::toText(value);
  } else {
    JSONRecord::setValueForUndefinedKey(value, key);
  }
}
