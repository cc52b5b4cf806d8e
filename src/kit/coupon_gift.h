#pragma once

// A coupon handed out by a screen other than the wallet (the customer
// book's 新客户 form): posted on the default notification centre once the
// server has taken the gift, so that the wallet re-reads its counts and
// closes its recipient panel, as after a gift of its own.
namespace kit {

inline constexpr const char* kCouponGivenNotification = "CouponGiven";

}  // namespace kit
