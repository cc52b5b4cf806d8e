#pragma once

#include <string>

namespace platform::ui {

// The keyboards a text input asks for, numbered as the platform numbers
// them (screens pass these numbers on).
enum class KeyboardType : int {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8,
};

// What the return key of the keyboard says.
enum class ReturnKeyType : int {
  Default = 0,
  Go,
  Google,
  Join,
  Next,
  Route,
  Search,
  Send,
  Yahoo,
  Done,
  EmergencyCall,
};

// The return key's title for a type, in the device's language (simplified
// Chinese): "完成" for Done, "换行" for the default.
std::string returnKeyTitle(ReturnKeyType type);

// What the keyboard types into: a text field or a text view while it is
// the first responder. Typed text goes to the end of the text, through the
// delegate's should-change question, as a person's typing would.
class TextInput {
 public:
  virtual ~TextInput() = default;
  // A key's text; "\n" is the return key.
  virtual void insertText(const std::string& text) = 0;
  // The delete key: takes the last character away.
  virtual void deleteBackward() = 0;
  virtual bool hasText() const = 0;
  virtual KeyboardType keyboardType() const = 0;
  virtual ReturnKeyType returnKeyType() const = 0;
};

}  // namespace platform::ui
