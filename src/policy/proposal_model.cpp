/*
 * Reads the texts of one list row out of an application's JSON dictionary.
 */
#include "policy/proposal_model.h"

#include "service/codec/json_values.h"

ProposalModel ProposalModel::fromDictionary(const nlohmann::json& application) {
  auto text = [&application](const char* name) {
    return service::textValue(service::member(application, name));
  };
  // Filled by position, so keep the order of the struct's fields.
  return {text("state"), text("realName"), text("premSum"), text("productName"), text("dueTime")};
}
