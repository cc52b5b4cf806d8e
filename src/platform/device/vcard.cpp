/*
 * Turns vCard text into Person records in stages: unfold rebuilds the logical lines, parseProperty
 * cuts one into name, types, label and value, and apply writes that into the open card.
 * parseVCards drives the stages and holds what lasts from line to line: the open card, whether its
 * N was seen, and the bytes counted against its bound. Backslash escapes in a value stay in place
 * until apply, because there the property's name tells whether ';' separates parts or is plain
 * text.
 */
#include "platform/device/vcard.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "platform/foundation/text_pieces.h"

namespace platform::device {

namespace {

std::string trimmedText(std::string_view s) {
  return std::string(trimmed(s));
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Only the text's characters are raised to upper case, since the name is already in capitals; any
// mix of case in the text therefore matches.
bool mentionsQuotedPrintable(std::string_view text) {
  static constexpr std::string_view kName = "QUOTED-PRINTABLE";
  if (text.size() < kName.size()) return false;
  for (size_t i = 0; i + kName.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < kName.size() && std::toupper(static_cast<unsigned char>(text[i + k])) == kName[k])
      ++k;
    if (k == kName.size()) return true;
  }
  return false;
}

// Logical lines: folded continuation lines (starting with a blank) joined,
// and quoted-printable soft line breaks ("=" at the end) joined too. Each
// physical line is looked at once, so the time grows with the text's length
// only; a logical line stops growing at kMaxVCardLineBytes.
std::vector<std::string> unfold(std::string_view text) {
  std::vector<std::string> lines;
  bool quotedPrintable = false;  // of the last logical line
  // Whether the last logical line mentions the encoding, looked for in the
  // part just added (and the few characters before it, where the name may
  // have been split).
  auto append = [&](std::string_view part) {
    std::string& last = lines.back();
    // The encoding's name has 16 characters, so at most 15 of them can lie in the part that was
    // there before the join.
    const size_t overlap = std::min<size_t>(last.size(), 15);
    // At the bound the room is 0 and nothing more is added, yet unfold goes on consuming the
    // physical lines, so the next property still starts in the right place.
    const size_t room = kMaxVCardLineBytes > last.size() ? kMaxVCardLineBytes - last.size() : 0;
    last.append(part.substr(0, room));
    if (!quotedPrintable)
      quotedPrintable = mentionsQuotedPrintable(std::string_view(last).substr(
          last.size() - std::min(last.size(), part.size() + overlap)));
  };
  size_t start = 0;
  // The "<=" lets a text that ends in a line break give one last empty piece, and an empty text
  // one empty line; parseProperty finds no colon in an empty line and refuses it.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // With the '\r' left on, a soft break would end in "=\r" and the test for a final '=' would
    // miss it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool continued = !lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t');
    // The encoding must have been mentioned as well: a base64 value may end in '=' as padding, and
    // the property after it must not be joined to it.
    const bool softBreak =
        !lines.empty() && !lines.back().empty() && lines.back().back() == '=' && quotedPrintable;
    if (continued) {
      append(line.substr(1));
    } else if (softBreak) {
      // The final '=' only marks the break and is no part of the value.
      lines.back().pop_back();
      append(line);
    } else {
      lines.emplace_back();
      // Cleared before append looks at the new line, or the previous property's encoding would
      // carry over to this one.
      quotedPrintable = false;
      append(line);
    }
  }
  return lines;
}

std::string decodeQuotedPrintable(std::string_view s) {
  auto hex = [&](size_t i) {
    return i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]));
  };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // "=41" becomes 'A', while a '=' without two hex digits after it is kept as it stands. The
    // check also keeps std::stoi from throwing.
    if (s[i] == '=' && hex(i + 1) && hex(i + 2)) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits a structured value at unescaped separators (none: one part) and
// undoes the escapes (\n, \, \; \\).
std::vector<std::string> splitValue(std::string_view value, std::optional<char> separator) {
  // Starting with one part means even an empty value gives a part, so callers may take front() or
  // [0] without asking.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Split at ';', the value "a\;b;c" gives "a;b" and "c". A lone backslash at the very end is
    // kept as a plain character.
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      // An absent separator compares unequal to any character, so unescaped() gets its value back
      // in one part.
      parts.back() += (next == 'n' || next == 'N') ? '\n' : next;
    } else if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A single value with its escapes undone.
std::string unescaped(std::string_view value) {
  return splitValue(value, std::nullopt).front();
}

struct Property {
  std::string name;                // upper case, without group
  std::vector<std::string> types;  // upper case
  std::string value;               // decoded, still structured
  std::string label;               // from TYPE, lower case
};

// Returns false, with out untouched, when no colon stands outside quotes. In X="a:b":c the value
// is "c", because the first colon is quoted.
bool parseProperty(const std::string& line, Property& out) {
  // The value starts at the first ':' outside a quoted parameter value.
  bool quoted = false;
  size_t colon = std::string::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string::npos) return false;
  std::vector<std::string> head = splitValue(std::string_view(line).substr(0, colon), ';');
  std::string name = upper(trimmedText(head[0]));
  // A group prefix goes: "item1.TEL" becomes "TEL".
  if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  out.name = name;
  out.types.clear();
  bool qp = false;
  for (size_t i = 1; i < head.size(); ++i) {
    std::string param = trimmedText(head[i]);
    const auto eq = param.find('=');
    // A parameter without '=' counts as a type, so "TEL;CELL:1" reads like "TEL;TYPE=CELL:1".
    const std::string key = upper(eq == std::string::npos ? "TYPE" : param.substr(0, eq));
    std::string values = eq == std::string::npos ? param : param.substr(eq + 1);
    // Quotes go before the split at ',', so that TYPE="work,voice" gives two types.
    values.erase(std::remove(values.begin(), values.end(), '"'), values.end());
    if (key == "ENCODING" && upper(values) == "QUOTED-PRINTABLE") qp = true;
    // A bare QUOTED-PRINTABLE has the key TYPE here and is known by its value. It also lands among
    // the types, which is why the label loop passes over it.
    if (key == "QUOTED-PRINTABLE" || upper(values) == "QUOTED-PRINTABLE") qp = true;
    if (key != "TYPE") continue;
    for (auto& t : splitValue(values, ',')) out.types.push_back(upper(trimmedText(t)));
  }
  out.value = line.substr(colon + 1);
  if (qp) out.value = decodeQuotedPrintable(out.value);
  out.label.clear();
  // The first type that says more than a general trait becomes the label: PREF,WORK gives "work",
  // CELL,VOICE gives "mobile", and VOICE alone leaves it empty.
  for (const auto& t : out.types) {
    if (t == "PREF" || t == "VOICE" || t == "INTERNET" || t == "QUOTED-PRINTABLE") continue;
    out.label = t == "CELL" ? "mobile" : asciiLower(t);
    break;
  }
  return true;
}

// Keeps the digits before any 'T' and tells the form by their number: "1990-05-17T00:00:00Z"
// leaves 19900517, and "--05-17" leaves 0517, whose year stays at Birthday's default. Other
// lengths give no value.
std::optional<Birthday> parseBirthday(const std::string& text) {
  std::string digits;
  const std::string value = trimmedText(text);
  const bool noYear = value.rfind("--", 0) == 0;
  for (char c : value.substr(0, value.find('T'))) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  Birthday b;
  if (noYear && digits.size() == 4) {
    b.month = std::stoi(digits.substr(0, 2));
    b.day = std::stoi(digits.substr(2, 2));
  } else if (digits.size() == 8) {
    b.year = std::stoi(digits.substr(0, 4));
    b.month = std::stoi(digits.substr(4, 2));
    b.day = std::stoi(digits.substr(6, 2));
  } else {
    return std::nullopt;
  }
  if (b.month < 1 || b.month > 12 || b.day < 1 || b.day > 31) return std::nullopt;
  return b;
}

// N wins over FN in either order: a later FN is skipped through named, and an earlier one is
// overwritten when N sets firstName.
void apply(const Property& p, Person& person, bool& named) {
  if (p.name == "N") {
    const auto parts = splitValue(p.value, ';');
    person.lastName = trimmedText(parts[0]);
    person.firstName = parts.size() > 1 ? trimmedText(parts[1]) : "";
    named = true;
  } else if (p.name == "FN" && !named) {
    person.firstName = trimmedText(unescaped(p.value));
  } else if (p.name == "ORG") {
    // Only the organization's name is taken; the units after the first ';' are dropped.
    person.organization = trimmedText(splitValue(p.value, ';')[0]);
  } else if (p.name == "TEL") {
    person.phones.push_back({p.label, trimmedText(unescaped(p.value))});
  } else if (p.name == "EMAIL") {
    person.emails.push_back({p.label, trimmedText(unescaped(p.value))});
  } else if (p.name == "ADR") {
    const auto parts = splitValue(p.value, ';');
    // Parts 0 and 1, the post office box and the extended address, are skipped. Missing trailing
    // parts become empty strings, so a short ADR is still accepted.
    auto at = [&](size_t i) { return i < parts.size() ? trimmedText(parts[i]) : std::string(); };
    person.addresses.push_back({p.label, at(2), at(3), at(4), at(5), at(6)});
  } else if (p.name == "BDAY") {
    person.birthday = parseBirthday(p.value);
  }
}

}  // namespace

std::vector<Person> parseVCards(std::string_view text) {
  std::vector<Person> people;
  std::optional<Person> current;
  bool named = false;
  size_t cardBytes = 0;
  for (const std::string& line : unfold(text)) {
    // A longer line is not tested as a marker, which saves an upper-case copy of values that may
    // be very large.
    const std::string key = line.size() <= 64 ? upper(trimmedText(line)) : std::string();
    if (key == "BEGIN:VCARD") {
      current = Person{};
      named = false;
      cardBytes = 0;
      continue;
    }
    if (key == "END:VCARD") {
      if (current) {
        // Counted before the push, so the first card gets 1; a card that is never closed uses up
        // no id.
        current->recordId = static_cast<int>(people.size()) + 1;
        people.push_back(std::move(*current));
      }
      // With no card open, lines up to the next BEGIN are passed over, and a stray END adds
      // nobody.
      current.reset();
      continue;
    }
    // What a card holds beyond its bound is passed over.
    cardBytes += line.size();
    // The markers are handled above this test, so a card over its bound still closes and keeps the
    // properties read before.
    if (cardBytes > kMaxVCardBytes) continue;
    Property p;
    if (current && parseProperty(line, p)) apply(p, *current, named);
  }
  return people;
}

}  // namespace platform::device
