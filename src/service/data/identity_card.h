#pragma once

#include <optional>
#include <string>

// The session's helpers around a resident identity number (the pre-collection
// form checks a number and fills age and gender from it). The readers expect
// the 18-character layout and do not widen a 15-digit number.
namespace identity_card {

// Whether the text is a valid identity number (VerificationCode).
bool validateIDCardNumber(const std::optional<std::string>& text);

// The current year minus the birth year of characters 7 to 10, as text.
// No value for no value or ""; "" when the text has 13 characters or fewer,
// one of its first 13 is not a digit, or the birth year lies ahead.
std::optional<std::string> ageStrFromIdentityCard(const std::optional<std::string>& text);
std::optional<std::string> ageStrFromIdentityCard(const std::optional<std::string>& text,
                                                  int currentYear);

// "男" when the 17th character is an odd digit, "女" when even; no value when
// the text is shorter or that character is not a digit.
std::optional<std::string> sexStrFromIdentityCard(const std::optional<std::string>& text);

// The birth date ("yyyy-MM-dd") of a valid number (a 15-digit one widened)
// whose birth date is no later than today on the application clock; no
// value for any other text.
std::optional<std::string> soundBirthday(const std::string& text);

// What is wrong with an identity number as typed, said where it is typed:
// "证件号码有误" for one that is not valid or is born after today, "出生日期与
// 证件号码不符" when a birth date given beside it ("yyyy-MM-dd") is another;
// "" when nothing is.
std::string identityProblem(const std::string& number, const std::string& birthday = "");

// The year of the application clock's now, in local time.
int currentYear();

}  // namespace identity_card
