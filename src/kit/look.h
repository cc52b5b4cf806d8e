#pragma once

#include <string_view>

#include "platform/ui/color.h"
#include "platform/ui/font.h"

// The colours and fonts that screens share, by what they are for.
namespace kit::look {

inline constexpr std::string_view kBackgroundHex = "#f2f2f2";   // screen background
inline constexpr std::string_view kCaptionHex = "#878b80";      // captions, menu rows, hints
inline constexpr std::string_view kAccentHex = "#d66c0e";       // primary buttons, bar titles
inline constexpr std::string_view kHighlightHex = "#d46d19";    // selected marks, picked values
inline constexpr std::string_view kValueTextHex = "#282f24";    // values and body text
inline constexpr std::string_view kLabelTextHex = "#897e72";    // field names beside values
inline constexpr std::string_view kPlaceholderHex = "#e1e1e1";  // prompt text, light rules
inline constexpr std::string_view kWarningHex = "#e4572e";      // sign-out and delete buttons

platform::ui::Color background();
platform::ui::Color caption();
platform::ui::Color accent();
platform::ui::Color highlight();
platform::ui::Color valueText();
platform::ui::Color labelText();
platform::ui::Color placeholder();
platform::ui::Color warning();

// 15 points: fields, captions and buttons of forms.
inline platform::ui::Font formFont() {
  return platform::ui::Font::systemFont(15);
}
// 17 points: rows of menus and lists.
inline platform::ui::Font rowFont() {
  return platform::ui::Font::systemFont(17);
}
// 13 points: small print (version line, toast).
inline platform::ui::Font smallFont() {
  return platform::ui::Font::systemFont(13);
}

}  // namespace kit::look
