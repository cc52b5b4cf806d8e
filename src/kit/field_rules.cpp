/*
 * Checks typed text for a person field and turns it into the value a form sends, with one switch
 * per question over the same FieldKind. fieldProblem lets blank text through, refuses broken
 * UTF-8, and only then hands over to the check for the kind, because the name check decodes bytes
 * by hand. fieldValue does not check anything, so a form asks fieldProblem first. While the person
 * types, limitToKind has keepToLength cut the field to the same maxCharacters limit.
 */
#include "kit/field_rules.h"

#include <algorithm>

#include "kit/coupon_gift.h"
#include "platform/foundation/mobile_number.h"
#include "platform/foundation/person_name.h"
#include "platform/foundation/text_encoding.h"
#include "platform/foundation/text_pieces.h"
#include "platform/ui/text_field.h"
#include "service/data/identity_card.h"

namespace kit {

namespace {

// Counted in characters, not bytes: a name of 30 CJK ideographs takes 90 bytes and still fits.
constexpr size_t kNameCharacters = 30;
// Room for a number written with spaces or dashes, or with "+86" in front.
constexpr size_t kMobileCharacters = 20;
constexpr size_t kIdCharacters = 18;
constexpr size_t kEmailCharacters = 64;

// The code points of a valid UTF-8 text, one after another.
template <class Each>
void eachCodePoint(std::string_view text, Each&& each) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the sequence length and its low bits start the value. For "·" (C2 B7), n
    // is 2 and c starts as 2; the next byte makes it (2 << 6) | 0x37 = 0xB7.
    const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    // The size test keeps a sequence cut off at the end from being read past the text.
    for (size_t i = 1; i < n && at + i < text.size(); ++i)
      c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    each(c);
    at += n;
  }
}

// Letters of the scripts names are written in (Latin with its accents,
// Cyrillic, Greek, the CJK ideographs, kana and hangul), the blanks inside
// a name, and the marks that join its parts ("·", "-", ".", "'").
bool nameCharacter(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == ' ' || c == '-' || c == '.' || c == '\'' || c == 0x00B7 || c == 0x2022 || c == 0x30FB ||
      c == 0x3000 || c == 0x00A0)
    return true;
  // Both ends of a range belong to it. Digits lie in none of them, so '3' (0x33) makes a name
  // wrong.
  const std::pair<char32_t, char32_t> letters[] = {
      {0x00C0, 0x024F},    // Latin with accents
      {0x0370, 0x03FF},    // Greek
      {0x0400, 0x04FF},    // Cyrillic
      {0x3040, 0x30FF},    // kana
      {0x3400, 0x4DBF},    // CJK extension A
      {0x4E00, 0x9FFF},    // CJK ideographs
      {0xAC00, 0xD7AF},    // hangul
      {0xF900, 0xFAFF},    // CJK compatibility
      {0x20000, 0x3134F},  // CJK extensions B onwards
  };
  return std::any_of(std::begin(letters), std::end(letters),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// What a text of the kind that cannot be read as one is called.
std::string wrongText(FieldKind kind) {
  switch (kind) {
    case FieldKind::kName:
      return "姓名只能由文字组成";
    case FieldKind::kMobile:
      return kNotAMobileText;
    case FieldKind::kIdNumber:
      return "证件号码有误";
    case FieldKind::kEmail:
      return "邮箱格式不正确";
  }
  return "";
}

std::string nameProblem(std::string_view text) {
  // No name at all is not a problem here; asking for a required field is left to the form.
  const auto name = platform::personNameOf(text);
  if (!name) return "";
  // Length is tested before letters, so an overlong name that also holds digits is reported as too
  // long. 30 characters pass, 31 do not.
  if (platform::utf8Characters(*name) > kNameCharacters)
    return "姓名不能超过" + std::to_string(kNameCharacters) + "个字";
  bool letters = true;
  eachCodePoint(*name, [&letters](char32_t c) { letters = letters && nameCharacter(c); });
  return letters ? "" : wrongText(FieldKind::kName);
}

std::string emailProblem(std::string_view text) {
  const std::string_view mail = platform::trimmed(text);
  if (mail.empty()) return "";
  const std::string kWrong = wrongText(FieldKind::kEmail);
  const size_t at = mail.find('@');
  // Exactly one '@' is allowed, with at least one character before it.
  if (at == std::string_view::npos || at == 0 || mail.find('@', at + 1) != std::string_view::npos)
    return kWrong;
  const std::string_view domain = mail.substr(at + 1);
  const size_t dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size() ||
      domain.find("..") != std::string_view::npos)
    return kWrong;
  // Bytes of non-ASCII characters match none of these ranges, so full-width letters are refused,
  // as are blanks inside the address.
  const bool plain = std::all_of(mail.begin(), mail.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("@._%+-").find(c) != std::string_view::npos;
  });
  return plain ? "" : kWrong;
}

}  // namespace

size_t maxCharacters(FieldKind kind) {
  switch (kind) {
    case FieldKind::kName:
      return kNameCharacters;
    case FieldKind::kMobile:
      return kMobileCharacters;
    case FieldKind::kIdNumber:
      return kIdCharacters;
    case FieldKind::kEmail:
      return kEmailCharacters;
  }
  return kNameCharacters;
}

std::string fieldProblem(FieldKind kind, std::string_view text) {
  if (blank(text)) return "";
  // Must come before the switch: eachCodePoint trusts the lead bytes and would decode broken text
  // into wrong characters.
  if (!platform::isValidUtf8(text)) return wrongText(kind);
  switch (kind) {
    case FieldKind::kName:
      return nameProblem(text);
    case FieldKind::kMobile:
      return platform::mobileNumberOf(text) ? "" : wrongText(kind);
    case FieldKind::kIdNumber:
      // 18 characters, or the older 15 widened as the check widens them.
      return identity_card::identityProblem(std::string(platform::trimmed(text)));
    case FieldKind::kEmail:
      return emailProblem(text);
  }
  return "";
}

std::string fieldValue(FieldKind kind, std::string_view text) {
  switch (kind) {
    case FieldKind::kName:
      return platform::personNameOf(text).value_or("");
    case FieldKind::kMobile:
      // A text that is not a mobile number comes back trimmed rather than empty, so the result
      // alone does not show that the number was sound.
      return platform::mobileNumberOf(text).value_or(std::string(platform::trimmed(text)));
    case FieldKind::kIdNumber: {
      std::string number(platform::trimmed(text));
      // The empty test guards back(), which is undefined on an empty string.
      if (!number.empty() && number.back() == 'x') number.back() = 'X';
      return number;
    }
    case FieldKind::kEmail:
      return std::string(platform::trimmed(text));
  }
  return std::string(text);
}

bool blank(std::string_view text) {
  // Shares personNameOf with the name check and the name value, so all three agree on what counts
  // as nothing typed.
  return !platform::personNameOf(text);
}

bool keepToLength(platform::ui::TextField& field, FieldKind kind) {
  const std::string text = field.text();
  // A byte offset, although the limit is in characters; that is why it can be compared with size()
  // and passed to substr.
  const size_t end = platform::utf8HeadEnd(text, maxCharacters(kind));
  // Text within the limit returns here without setText, leaving the field untouched.
  if (end >= text.size()) return false;
  field.setText(text.substr(0, end));
  return true;
}

void limitToKind(platform::ui::TextField& field, FieldKind kind) {
  field.addAction(platform::ui::kControlEventEditingChanged,
                  [kind](platform::ui::Control& control) {
                    // The field comes from the event, not from a captured reference, so the action
                    // holds nothing that could outlive it.
                    if (auto* typed = dynamic_cast<platform::ui::TextField*>(&control))
                      keepToLength(*typed, kind);
                  });
}

}  // namespace kit
