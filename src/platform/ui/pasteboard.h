#pragma once

#include <functional>
#include <string>

namespace platform::ui {

// The general pasteboard that copy, cut and paste go through. It keeps its
// text in memory unless a host connects it to the desktop's clipboard.
class Pasteboard {
 public:
  static Pasteboard& general();

  std::string string() const;
  void setString(const std::string& text);

  // Where the text lives instead (the desktop's clipboard); empty functions
  // go back to memory.
  void connect(std::function<std::string()> read, std::function<void(const std::string&)> write);
  // Empty and in memory (tests).
  void reset();

 private:
  Pasteboard() = default;
  std::string text_;
  std::function<std::string()> read_;
  std::function<void(const std::string&)> write_;
};

}  // namespace platform::ui
