/*
 * Judges resident identity numbers and reads birth date, age and sex out of them. Validity comes
 * from VerificationCode: soundBirthday builds on that check and identityProblem on soundBirthday.
 * The age and sex readers go by character position alone, so a number that fails the check can
 * still give an age or a sex.
 */
#include "service/data/identity_card.h"

#include <cstdio>

#include "platform/foundation/civil_time.h"
#include "platform/foundation/run_loop.h"
#include "service/data/identity_text.h"
#include "service/data/verification_code.h"

namespace identity_card {

bool validateIDCardNumber(const std::optional<std::string>& text) {
  return text && VerificationCode().chk18PaperId(*text);
}

std::optional<std::string> soundBirthday(const std::string& text) {
  if (!validateIDCardNumber(text)) return std::nullopt;
  // Widening first puts the date at the same offsets for both lengths: "19491231" from offset 6
  // gives "1949-12-31".
  const std::string full = text.size() == 15 ? VerificationCode::widen(text) : text;
  const std::string born = full.substr(6, 4) + "-" + full.substr(10, 2) + "-" + full.substr(12, 2);
  const auto today = platform::civilTimeFromSeconds(platform::RunLoop::main().now(), "");
  char now[16];
  std::snprintf(now, sizeof now, "%04d-%02d-%02d", today.year, today.month, today.day);
  // Both texts are zero-padded with the year first, so text order is date order; a birth date of
  // today passes.
  if (born > now) return std::nullopt;
  return born;
}

std::string identityProblem(const std::string& number, const std::string& birthday) {
  if (number.empty()) return "";
  const auto born = soundBirthday(number);
  if (!born) return "证件号码有误";
  if (!birthday.empty() && birthday != *born) return "出生日期与证件号码不符";
  return "";
}

int currentYear() {
  return platform::civilTimeFromSeconds(platform::RunLoop::main().now(), "").year;
}

std::optional<std::string> ageStrFromIdentityCard(const std::optional<std::string>& text) {
  return ageStrFromIdentityCard(text, currentYear());
}

std::optional<std::string> ageStrFromIdentityCard(const std::optional<std::string>& text,
                                                  int year) {
  if (!text || text->empty()) return std::nullopt;
  // Thirteen leading digits are thirteen ASCII bytes, so bytes count here.
  if (text->size() <= 13 || !identity_text::allDigits(std::string_view(*text).substr(0, 13)))
    return std::string();
  // The digit check above covers these four characters, so the year is read whole: 1990 against
  // 2024 gives "34".
  auto born = identity_text::leadingDigits(std::string_view(*text).substr(6, 4));
  if (born > year) return std::string();
  return std::to_string(year - born);
}

std::optional<std::string> sexStrFromIdentityCard(const std::optional<std::string>& text) {
  if (!text || identity_text::utf16Length(*text) < 17) return std::nullopt;
  char32_t c = identity_text::characterAtUnit(*text, 16);
  if (c < '0' || c > '9') return std::nullopt;
  return (c - '0') % 2 == 1 ? "男" : "女";
}

}  // namespace identity_card
