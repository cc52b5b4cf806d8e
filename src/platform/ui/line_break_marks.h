#pragma once

#include <string_view>

namespace platform::ui {

// The marks that line-breaking rules for Chinese keep with their
// neighbours: no line begins with a closing mark (it stays with the
// character before it) or ends with an opening one (it stays with the
// character after it). The ASCII ones count next to CJK text.
inline constexpr std::u32string_view kClosingMarks =
    U"。，、；：？！）」』”’》〉】〕〗］｝．〙〛｠｡､)]}.,;:?!%";
inline constexpr std::u32string_view kOpeningMarks = U"（「『“‘《〈【〔〖［｛〘〚｟([{";

inline bool isClosingMark(char32_t c) {
  return kClosingMarks.find(c) != std::u32string_view::npos;
}

inline bool isOpeningMark(char32_t c) {
  return kOpeningMarks.find(c) != std::u32string_view::npos;
}

}  // namespace platform::ui
