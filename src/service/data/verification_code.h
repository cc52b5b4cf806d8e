#pragma once

#include <string>
#include <string_view>

// The check of a resident identity number: length, widening of the old
// 15-digit form, province code, a birth date that exists in the calendar,
// and the check character (weights 7 9 10 5 8 4 2 1 6 3 7 9 10 5 8 4 2,
// characters "10X98765432" by the weighted sum modulo 11).
class VerificationCode {
 public:
  // Whether the text is a valid 18-character number, or a 15-digit number
  // that is valid once widened ("19" after the sixth digit and the check
  // character appended). "x" counts as "X".
  bool chk18PaperId(std::string_view text) const;
  // Whether the two characters are one of the province codes.
  bool areaCode(std::string_view code) const;
  // The 18-character form of 15 digits: "19" inserted after the sixth and the
  // check character appended.
  static std::string widen(std::string_view fifteenDigits);
  // The check character of 17 digits.
  static char checkCharacter(std::string_view seventeenDigits);
};
