/*
 * Keeps one shared text, in memory or behind a host's read and write functions, and pastes it into
 * text inputs.
 */
#include "platform/ui/pasteboard.h"

#include "platform/ui/text_input.h"

namespace platform::ui {

Pasteboard& Pasteboard::general() {
  static Pasteboard* board = new Pasteboard;  // outlives the fields that use it
  return *board;
}

std::string Pasteboard::string() const {
  return read_ ? read_() : text_;
}

void Pasteboard::setString(const std::string& text) {
  if (write_)
    write_(text);
  else
    text_ = text;
}

void Pasteboard::connect(std::function<std::string()> read,
                         std::function<void(const std::string&)> write) {
  read_ = std::move(read);
  write_ = std::move(write);
}

void Pasteboard::reset() {
  text_.clear();
  read_ = nullptr;
  write_ = nullptr;
}

bool TextInput::paste() {
  // Read once, so that the text tested for emptiness is the text inserted, even if a connected
  // clipboard changes meanwhile.
  const std::string text = Pasteboard::general().string();
  if (text.empty()) return false;
  insertText(text);
  return true;
}

}  // namespace platform::ui
