/*
 * Reads a number from the front of a text and ignores whatever follows it. Both readers skip
 * blanks first and give 0 when no digit is found.
 */
#include "kit/text_values.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

bool isDigit(char c) {
  // The cast matters: isdigit is undefined for negative values, which bytes of UTF-8 text can be
  // where char is signed.
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Where the number starts: blanks skipped.
size_t skipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace

int leadingInt(std::string_view text) {
  size_t i = skipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops long inputs before the sum can overflow. The limit is INT_MAX + 1 so that
    // "-2147483648" is still read exactly; "99999999999" stops after ten digits and is clamped to
    // INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double leadingDouble(std::string_view text) {
  size_t i = skipBlanks(text);
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // A lone sign or point, as in "-.", is no number.
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t exponentDigits = 0;
    while (j < text.size() && isDigit(text[j])) ++j, ++exponentDigits;
    // An exponent counts once it has a digit: "2e+" is read as 2.
    if (exponentDigits > 0) i = j;
  }
  // strtod needs a terminated string, which a view need not be. The cut also keeps it from reading
  // forms such as "0x10", which gives 0 here.
  const std::string number(text.substr(start, i - start));
  return std::strtod(number.c_str(), nullptr);
}
