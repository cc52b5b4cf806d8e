#pragma once

#include <string_view>

namespace platform {

// Members of the server's JSON that hold a person's data, by their names
// (in any letter case), whatever their values look like.
enum class PersonalMember {
  kNone,
  // Names, addresses, birthdays, employers, e-mail addresses, the values of
  // a case's rows: masked whole.
  kText,
  // Certificate numbers of any type, telephone numbers, account numbers: a
  // value with the shape of an identity, mobile or account number keeps
  // its ends, as such numbers do anywhere in the log; any other is masked
  // whole.
  kNumber,
};

PersonalMember personalMemberKind(std::string_view name);

// Whether a member shows that its object describes a product (its
// premiums, slogan or large picture, as the product answers spell them):
// the "name" beside such a member is the product's and stays in the log.
// The "name" of any other object is taken for a person's.
bool isProductMember(std::string_view name);

// The member whose meaning its object decides (see isProductMember).
bool isNameMember(std::string_view name);

}  // namespace platform
