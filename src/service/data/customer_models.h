#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A customer: the base of the customer-book rows and of the address-book
// contacts. A new record has no texts and the id 0.
class CustomerFatherModel {
 public:
  virtual ~CustomerFatherModel() = default;

  std::optional<std::string> name;
  int64_t customerId = 0;
  std::optional<std::string> gender;     // "M" or "F"
  std::optional<std::string> certiType;  // document type code "1" to "7"
  std::optional<std::string> certiCode;
  std::optional<std::string> birthday;
  std::optional<std::string> pinY;  // full pinyin of the name, set by the A-Z grouping
  std::optional<std::string> userName;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> company;
  std::optional<std::string> address;
};

// A customer of the customer-book lists and of the local customer cache.
class Old_Prospective_CuModel : public CustomerFatherModel {
 public:
  static std::shared_ptr<Old_Prospective_CuModel> model() {
    return std::make_shared<Old_Prospective_CuModel>();
  }

  std::optional<std::string> age;
  std::optional<std::string> contectTel;
  std::optional<std::string> job;
  std::optional<std::string> dividendFee;
  std::optional<std::string> survivalFee;
  std::optional<std::string> transSurvFee;
  std::optional<std::string> classify;  // campaign group "Y", "N" or "B"
};
