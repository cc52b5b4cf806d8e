#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::device {

// One entry of a multi-valued property: a phone number or an e-mail address
// with its label ("mobile", "home", "work", ...).
struct LabeledValue {
  std::string label;
  std::string value;
  bool operator==(const LabeledValue&) const = default;
};

struct PostalAddress {
  std::string label;
  std::string street;
  std::string city;
  std::string state;
  std::string postalCode;
  std::string country;
  bool operator==(const PostalAddress&) const = default;
};

// A calendar day; year 0 when the contact gives none.
struct Birthday {
  int year = 0;
  int month = 1;
  int day = 1;
  bool operator==(const Birthday&) const = default;
};

// One person of the address book, with its values in the order the
// contacts file gives them.
struct Person {
  int recordId = 0;  // position in the address book, from 1
  std::string firstName;
  std::string lastName;
  std::string organization;
  std::vector<LabeledValue> phones;
  std::vector<LabeledValue> emails;
  std::vector<PostalAddress> addresses;
  std::optional<Birthday> birthday;

  // The name as the platform shows it: last name then first name without a
  // space when either is Chinese, Japanese or Korean, "First Last"
  // otherwise; the organization when there is no name.
  std::string compositeName() const;
};

}  // namespace platform::device
