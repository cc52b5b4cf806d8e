/*
 * Turns one JSON item into a record of display texts, with number fields always filled and text
 * fields left without a value when the item has none, so readers must check only the latter.
 */
#include "products/purchase_recorder_model.h"

#include <cstdio>

#include "service/codec/json_values.h"
#include "service/records/value_conversion.h"

namespace {

// A value that gives no integer becomes "0", so the caller cannot tell it from a real zero.
std::string integerText(const nlohmann::json& item, const char* name) {
  return std::to_string(record_values::toInteger(service::member(item, name)).value_or(0));
}

}  // namespace

PurchaseRecorderModel PurchaseRecorderModel::newModel(const nlohmann::json& item) {
  PurchaseRecorderModel model;
  model.recorderAgentId = integerText(item, "agentId");
  // The amount is read as a double: single precision loses fen of large
  // amounts.
  char amount[64];
  // Two decimals are always written: 1234.5 becomes "1234.50". snprintf keeps within the 64 bytes,
  // cutting off longer text.
  std::snprintf(amount, sizeof amount, "%0.2f",
                record_values::toReal(service::member(item, "amout")).value_or(0));
  model.recorderAmout = amount;
  model.recorderCount = integerText(item, "count");
  model.recorderCouponConfigId = integerText(item, "couponConfigId");
  model.recorderCouponConfigName = record_values::toText(service::member(item, "couponConfigName"));
  model.recorderId = integerText(item, "id");
  model.recorderOrderNo = record_values::toText(service::member(item, "orderNo"));
  model.recorderState = record_values::toText(service::member(item, "state"));
  model.recorderStateName = record_values::toText(service::member(item, "stateName"));
  model.recorderSubmitTime = record_values::toText(service::member(item, "submitTime"));
  return model;
}
