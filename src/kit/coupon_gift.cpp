/*
 * Checks a recipient in a fixed order, name before mobile, and stops at the first problem, so
 * error carries one message at a time.
 */
#include "kit/coupon_gift.h"

#include "kit/field_rules.h"
#include "platform/foundation/mobile_number.h"
#include "platform/foundation/person_name.h"

namespace kit {

std::optional<GiftRecipient> giftRecipientOf(std::string_view name, std::string_view mobile,
                                             std::string& error) {
  auto trimmedName = platform::personNameOf(name);
  if (!trimmedName) {
    error = "请填写客户名称";
    return std::nullopt;
  }
  if (error = fieldProblem(FieldKind::kName, *trimmedName); !error.empty()) return std::nullopt;
  // personNameOf serves here only as a test for blanks, so that a number left out gets the request
  // to fill it in rather than the message about its format.
  if (!platform::personNameOf(mobile)) {
    error = "请填写手机号码";
    return std::nullopt;
  }
  auto digits = platform::mobileNumberOf(mobile);
  if (!digits) {
    error = kNotAMobileText;
    return std::nullopt;
  }
  error.clear();
  return GiftRecipient{std::move(*trimmedName), std::move(*digits)};
}

}  // namespace kit
