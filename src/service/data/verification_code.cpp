/*
 * Checks an identity number by its form alone: length, province code, birth date and check
 * character. A 15-digit number is first widened to 18 characters, so both lengths pass through the
 * same later checks.
 */
#include "service/data/verification_code.h"

#include <algorithm>
#include <array>

#include "service/data/identity_text.h"

namespace {

constexpr std::array<std::string_view, 35> kProvinceCodes = {
    "11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34",
    "35", "36", "37", "41", "42", "43", "44", "45", "46", "50", "51", "52",
    "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91"};
constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::string_view kCheckCharacters = "10X98765432";

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A date of the Gregorian calendar (years from 1).
bool dateExists(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  // February gains a day in a leap year: 29 February exists in 2000 but not in 1900.
  int days = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
  return day <= days;
}

}  // namespace

bool VerificationCode::areaCode(std::string_view code) const {
  return std::find(kProvinceCodes.begin(), kProvinceCodes.end(), code) != kProvinceCodes.end();
}

char VerificationCode::checkCharacter(std::string_view seventeenDigits) {
  int sum = 0;
  // Stops after 17 characters, so a full 18-character number may be passed and its last one is not
  // counted.
  for (size_t i = 0; i < kWeights.size() && i < seventeenDigits.size(); ++i)
    sum += (seventeenDigits[i] - '0') * kWeights[i];
  return kCheckCharacters[sum % 11];
}

std::string VerificationCode::widen(std::string_view fifteenDigits) {
  std::string widened(fifteenDigits.substr(0, 6));
  widened += "19";
  widened += fifteenDigits.substr(6);
  // For example, 110000900101001 becomes 11000019900101001; its weighted sum is 97, 97 % 11 is 9,
  // and the character at index 9 is '3'.
  widened += checkCharacter(widened);
  return widened;
}

bool VerificationCode::chk18PaperId(std::string_view text) const {
  // A character outside ASCII never belongs to a valid number; ruling it
  // out first also makes byte positions character positions.
  if (!identity_text::isAscii(text)) return false;
  if (text.size() != 15 && text.size() != 18) return false;
  std::string number(text);
  if (number.size() == 15) {
    if (!identity_text::allDigits(number)) return false;
    number = widen(number);
  }
  if (!areaCode(number.substr(0, 2))) return false;

  int year = static_cast<int>(identity_text::leadingDigits(number.substr(6, 4)));
  int month = static_cast<int>(identity_text::leadingDigits(number.substr(10, 2)));
  int day = static_cast<int>(identity_text::leadingDigits(number.substr(12, 2)));
  if (!dateExists(year, month, day)) return false;

  // checkCharacter subtracts '0' from each character, so all 17 must be digits or its index could
  // be wrong.
  if (!identity_text::allDigits(std::string_view(number).substr(0, 17))) return false;
  char last = number[17] == 'x' ? 'X' : number[17];
  if (!(last >= '0' && last <= '9') && last != 'X') return false;
  // A widened number always matches here, as widen computed its last character.
  return last == checkCharacter(number);
}
