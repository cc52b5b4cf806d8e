/*
 * Turns one JSON entry of a customer answer into a display record: both fromAnswer functions read
 * it through MyCustomValues::of, so the two kinds of person share one set of keys and formats.
 */
#include "customers/my_custom_records.h"

#include <cstdio>
#include <cstdlib>

#include "service/codec/json_values.h"

namespace {

// A null value ends here as nullopt, before textValue could make text of it.
std::optional<std::string> textMember(const nlohmann::json& entry, const char* key) {
  const auto& value = service::member(entry, key);
  if (value.is_null()) return std::nullopt;
  return service::textValue(value);
}

// Takes a number or its text form: strtod reads the leading digits, so "12.5" gives 12.5 and "abc"
// gives 0, as does a value of another type.
double number(const nlohmann::json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return std::strtod(value.get<std::string>().c_str(), nullptr);
  return 0;
}

}  // namespace

MyCustomValues MyCustomValues::of(const nlohmann::json& entry) {
  MyCustomValues v;
  v.name = textMember(entry, "realName");
  v.sex = textMember(entry, "gender");
  v.mobile = textMember(entry, "userName");
  v.birthday = textMember(entry, "birthday");
  v.age = std::to_string(static_cast<int>(service::integerValue(service::member(entry, "age"))));
  // 64 bytes hold any finite float: at most 39 digits, a sign, ".0", the three UTF-8 bytes of 元
  // and the terminator.
  char premiums[64];
  std::snprintf(premiums, sizeof premiums, "%0.1f元",
                static_cast<double>(static_cast<float>(number(service::member(entry, "premSum")))));
  v.premiums = premiums;
  v.id = std::to_string(static_cast<int>(service::integerValue(service::member(entry, "userId"))));
  return v;
}

std::shared_ptr<CustomModel> CustomModel::fromAnswer(const nlohmann::json& entry) {
  auto v = MyCustomValues::of(entry);
  auto record = model();
  record->customRealName = v.name;
  record->customSex = v.sex;
  record->customUserName = v.mobile;
  record->customerBirthday = v.birthday;
  // From here on the values are plain strings, so these three fields are always set, while the
  // four above may be nullopt.
  record->customAge = v.age;
  record->customPremiums = v.premiums;
  record->customerId = v.id;
  return record;
}

std::shared_ptr<RecommenderModel> RecommenderModel::fromAnswer(const nlohmann::json& entry) {
  auto v = MyCustomValues::of(entry);
  auto record = recommenderModel();
  record->recommenderName = v.name;
  record->recommenderSex = v.sex;
  record->recommenderPhone = v.mobile;
  record->recommenderBirthday = v.birthday;
  record->recommenderAge = v.age;
  record->recommenderPremiums = v.premiums;
  record->recommenderId = v.id;
  return record;
}
