#pragma once

#include <optional>
#include <string>
#include <string_view>

// A coupon handed out by a screen other than the wallet (the customer
// book's 新客户 form): posted on the default notification centre once the
// server has taken the gift, so that the wallet re-reads its counts and
// closes its recipient panel, as after a gift of its own.
namespace kit {

inline constexpr const char* kCouponGivenNotification = "CouponGiven";

// What the device's check says of a recipient's number that is no mainland
// mobile (a landline, a short number), on both roads to a gift.
inline constexpr const char* kNotAMobileText = "手机号码格式不正确";

// A coupon's recipient as the gift request names them: the name without
// the blanks around it, the mobile as its 11 digits.
struct GiftRecipient {
  std::string name;
  std::string mobile;
};

// The one check of a recipient, on every road a coupon is given by (a form
// typed in, a contact picked): a name that is more than blanks and holds to
// the kit's rule of a name (field_rules.h), and a mainland mobile number. Otherwise no value, and
// error says what is wrong in the words the alert shows.
std::optional<GiftRecipient> giftRecipientOf(std::string_view name, std::string_view mobile,
                                             std::string& error);

}  // namespace kit
