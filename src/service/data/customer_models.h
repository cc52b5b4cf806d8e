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

namespace customer_model_detail {
inline thread_local uint64_t recordsMade = 0;
// Counts each record it is part of as it is made, copies too.
struct MadeHere {
  MadeHere() { ++recordsMade; }
  MadeHere(const MadeHere&) { ++recordsMade; }
  MadeHere& operator=(const MadeHere&) = default;
};
}  // namespace customer_model_detail

// Customer records (Old_Prospective_CuModel) made on the calling thread so
// far, however made: read from an answer or the cache, copied, added.
inline uint64_t customerRecordsMadeOnThisThread() {
  return customer_model_detail::recordsMade;
}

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

 private:
  [[no_unique_address]] customer_model_detail::MadeHere made_;
};
