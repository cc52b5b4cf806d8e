#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ui {
class TextField;
}

// One rule for each kind of person field a form asks for, used by every
// form that asks for one: how long a typed text may grow, what is wrong
// with it in the words the form shows where it was typed, and the value it
// sends.
namespace kit {

enum class FieldKind {
  kName,      // a person's name: more than blanks, letters of any script, bounded
  kMobile,    // a mainland mobile number: 11 digits
  kIdNumber,  // a resident identity number: 18 characters (or the older 15), its check digit and
              // birth date
  kEmail,     // an e-mail address
};

// The most characters a field of the kind takes as typed.
size_t maxCharacters(FieldKind kind);

// What is wrong with a typed text of the kind, as the form says it; "" when
// nothing is. An empty text (or one of blanks alone) is the form's to ask
// for: it is "" here.
std::string fieldProblem(FieldKind kind, std::string_view text);

// The value a form sends for a sound text: the name without the blanks
// around it, the mobile as its 11 digits, the ID number with an upper-case
// X; the text itself for a kind that has no other spelling.
std::string fieldValue(FieldKind kind, std::string_view text);

// Whether a text holds nothing but blanks (a required field left so is
// not filled).
bool blank(std::string_view text);

// Keeps a field's text to its kind's length as the person types or pastes
// (it cuts at a whole character); true when it cut.
bool keepToLength(platform::ui::TextField& field, FieldKind kind);
// The same, from now on, each time the field's text changes.
void limitToKind(platform::ui::TextField& field, FieldKind kind);

}  // namespace kit
