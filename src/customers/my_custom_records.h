#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A person of the older customer list, as the picker hands it over.
class MyCustomRecord {
 public:
  virtual ~MyCustomRecord() = default;
};

// One online customer ("5052").
class CustomModel : public MyCustomRecord {
 public:
  static std::shared_ptr<CustomModel> model() { return std::make_shared<CustomModel>(); }
  static std::shared_ptr<CustomModel> fromAnswer(const nlohmann::json& entry);
  std::optional<std::string> customRealName;
  std::optional<std::string> customSex;
  std::optional<std::string> customUserName;  // the mobile number
  std::optional<std::string> customerBirthday;
  std::optional<std::string> customAge;       // "%d"
  std::optional<std::string> customPremiums;  // "%0.1f元"
  std::optional<std::string> customerId;      // "%d"
};

// One recommended person ("5008").
class RecommenderModel : public MyCustomRecord {
 public:
  static std::shared_ptr<RecommenderModel> recommenderModel() {
    return std::make_shared<RecommenderModel>();
  }
  static std::shared_ptr<RecommenderModel> fromAnswer(const nlohmann::json& entry);
  std::optional<std::string> recommenderName;
  std::optional<std::string> recommenderSex;
  std::optional<std::string> recommenderPhone;
  std::optional<std::string> recommenderBirthday;
  std::optional<std::string> recommenderAge;
  std::optional<std::string> recommenderPremiums;
  std::optional<std::string> recommenderId;
};

// The seven values of an answer entry: texts as they come (null as
// missing), age and id "%d" (0 when missing), premium sum "%0.1f元".
struct MyCustomValues {
  std::optional<std::string> name, sex, mobile, birthday;
  std::string age, premiums, id;
  static MyCustomValues of(const nlohmann::json& entry);
};
