#include "kit/date_util.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "kit/calendar_date.h"

namespace {

// The floating-point value at the start of the text, as the platform's text
// reading gives it: blanks skipped, an optional sign, digits with an
// optional fraction and exponent; 0 when no number starts the text.
double leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  const std::string number(text.substr(start, i - start));
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

std::string DateUtil::GetYYYYMMDDFromString(std::optional<std::string_view> millis) {
  const double value = millis ? leadingNumber(*millis) : 0;
  return GetYYYYMMDD(value / 1000.0);
}

std::string DateUtil::GetYYYYMMDD(double seconds) {
  const auto date = localDate(seconds);
  return date ? formatDate(*date) + " " : std::string();
}
