/*
 * Shortens personal numbers to their ends and cuts overlong log lines. One entry point scans free
 * text for runs of digits, the other takes a whole value; both leave the choice of shape to
 * masked(). The shape checks read fixed positions as digits, so callers must pass runs that are
 * all digits except perhaps the last character.
 */
#include "platform/foundation/personal_numbers.h"

#include <algorithm>

#include "platform/foundation/text_pieces.h"

namespace platform {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isWordChar(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

int twoDigits(std::string_view s, size_t at) {
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

bool plausibleDate(int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// An identity number: 17 digits and a check character, or 15 digits, with a
// birth date where the number holds one.
bool isIdentityNumber(std::string_view run) {
  if (run.size() == 18) {
    // The birth date fills positions 6 to 13 as year, month and day: 19900307 gives century 19,
    // month 3 and day 7.
    const int century = twoDigits(run, 6);
    return (century == 18 || century == 19 || century == 20) &&
           plausibleDate(twoDigits(run, 10), twoDigits(run, 12));
  }
  // The short form has a two-digit year at position 6, so month and day sit two places earlier
  // than in the long one.
  if (run.size() == 15 && isDigit(run.back()))
    return plausibleDate(twoDigits(run, 8), twoDigits(run, 10));
  return false;
}

bool isMobileNumber(std::string_view run) {
  return run.size() == 11 && isDigit(run.back()) && run[0] == '1' && run[1] >= '3';
}

bool isBankAccount(std::string_view run) {
  return run.size() >= 16 && run.size() <= 19 && isDigit(run.back());
}

// The run with all but `head` and `tail` characters masked.
std::string keepEnds(std::string_view run, size_t head, size_t tail) {
  std::string out(run.substr(0, head));
  out.append(run.size() - head - tail, '*');
  out.append(run.substr(run.size() - tail));
  return out;
}

std::string masked(std::string_view run) {
  // The order matters: 18 digits also fit a bank account, and the identity check must claim them
  // first to keep 6 and 4 characters. Without a plausible date they fall through to the account
  // rule. The shortest run masked has 11 digits and keeps 3 and 4, so the length in keepEnds()
  // cannot underflow.
  if (isIdentityNumber(run)) return keepEnds(run, 6, run.size() == 18 ? 4 : 3);
  if (isMobileNumber(run)) return keepEnds(run, 3, 4);
  if (isBankAccount(run)) return keepEnds(run, 4, 4);
  return std::string(run);
}

}  // namespace

std::string maskPersonalNumbers(std::string_view text) {
  std::string out;
  size_t copied = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (!isDigit(text[i]) || (i > 0 && isWordChar(text[i - 1]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && isDigit(text[end])) ++end;
    // An identity number may end in the check character X.
    if (end - i == 17 && end < text.size() && (text[end] == 'X' || text[end] == 'x')) ++end;
    // Digits that run into a letter or underscore belong to a longer word, which is skipped whole
    // and left as it is.
    if (end < text.size() && isWordChar(text[end])) {
      while (end < text.size() && isWordChar(text[end])) ++end;
      i = end;
      continue;
    }
    const std::string_view run = text.substr(i, end - i);
    if (run.size() >= 11) {
      std::string replacement = masked(run);
      if (replacement != run) {
        if (out.empty()) out.reserve(text.size());
        out.append(text.substr(copied, i - copied));
        out += replacement;
        copied = end;
      }
    }
    i = end;
  }
  // A replaced run ends at 11 or later, so zero means that nothing was masked.
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

std::optional<std::string> maskedPersonalNumber(std::string_view value) {
  // Digits only, but for an identity number's check character.
  const bool digits = !value.empty() && std::all_of(value.begin(), value.end() - 1, isDigit) &&
                      (isDigit(value.back()) ||
                       (value.size() == 18 && (value.back() == 'X' || value.back() == 'x')));
  if (!digits) return std::nullopt;
  std::string out = masked(value);
  // No value here means that no shape matched, which lets maskedMember() fall back to masking the
  // whole value.
  if (out == value) return std::nullopt;
  return out;
}

std::string boundedLine(std::string line, size_t alreadyLeftOut) {
  if (line.size() <= kMaxLogLineBytes && alreadyLeftOut == 0) return line;
  size_t cut = std::min(line.size(), kMaxLogLineBytes);
  // Not within a character: back to the start of the one the cut falls in.
  cut = utf8CharacterStart(line, cut);
  // Counts both cuts: 10 bytes dropped here and 200 dropped by the caller give 210. The marker is
  // added after the cut, so the result can exceed kMaxLogLineBytes by its length.
  const size_t leftOut = line.size() - cut + alreadyLeftOut;
  line.resize(cut);
  line += " ... [" + std::to_string(leftOut) + " bytes left out]";
  return line;
}

}  // namespace platform
