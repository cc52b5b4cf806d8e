#include "platform/foundation/personal_members.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/foundation/text_pieces.h"

namespace platform {

namespace {

// The names as the customer, policy, payment, inquiry, coupon, team and
// sign-in answers and requests spell them, in lower case.
constexpr std::array<std::string_view, 16> kTextMembers = {
    "name",         "realname",           "agentrealname", "agentname",
    "customername", "holdername",         "insuredname",   "accountname",
    "sendtoname",   "handlername",        "address",       "birthday",
    "companyname",  "fullcontactaddress", "email",         "rowvalue"};

constexpr std::array<std::string_view, 13> kNumberMembers = {
    "certicode",  "username", "mobile",      "mobiletel", "phone",         "telephone", "telphone",
    "contecttel", "tel",      "sendtophone", "accountno", "accountcotent", "salaryacc"};

// Members only a product's object holds ("oldPrem" and "newPrem": its
// premiums; "largePicId": its large picture).
constexpr std::array<std::string_view, 4> kProductMembers = {"oldprem", "newprem", "slogan",
                                                             "largepicid"};

}  // namespace

bool isProductMember(std::string_view name) {
  if (name.size() > 32) return false;
  const std::string lower = asciiLower(name);
  return std::find(kProductMembers.begin(), kProductMembers.end(), lower) != kProductMembers.end();
}

bool isNameMember(std::string_view name) {
  return name.size() == 4 && asciiLower(name) == "name";
}

PersonalMember personalMemberKind(std::string_view name) {
  if (name.size() > 32) return PersonalMember::kNone;
  const std::string lower = asciiLower(name);
  auto listed = [&lower](const auto& names) {
    return std::find(names.begin(), names.end(), lower) != names.end();
  };
  if (listed(kTextMembers)) return PersonalMember::kText;
  if (listed(kNumberMembers)) return PersonalMember::kNumber;
  return PersonalMember::kNone;
}

}  // namespace platform
