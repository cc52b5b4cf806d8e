#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// Why a document cannot be shown, in the words a viewer shows.
inline constexpr const char* kDocumentTooLarge = "文件过大";
inline constexpr const char* kDocumentDamaged = "文件已损坏";
inline constexpr const char* kDocumentLocked = "文件已加密";
inline constexpr const char* kDocumentWithoutPages = "文件没有页面";
inline constexpr const char* kPageTooLarge = "页面过大";
// A page whose drawing passed its bound of memory or of work.
inline constexpr const char* kPageTooComplex = "页面过于复杂";
// A page whose drawing did not end (its drawing process was ended, or its
// bound could not be kept): the file is not at fault, and it may be drawn again.
inline constexpr const char* kPageNotDrawn = "页面未能绘制";
// A page whose text is written in a font that cannot be read.
inline constexpr const char* kPageFontUnreadable = "页面字体无法读取";
// A picture whose decoding would pass its bound of memory.
inline constexpr const char* kPictureTooLarge = "图片过大";
// The last line of a document shown only in part (its first pages).
inline constexpr const char* kDocumentShownInPart = "文档过长，仅显示前一部分";

// What a viewer shows in place of a document it cannot read (a kind it
// does not know), naming the file.
inline std::string unreadableDocumentText(std::string_view fileName) {
  return "无法预览 " + std::string(fileName);
}

// The same for a document of a kind it reads that cannot be shown, saying
// why (one of the reasons above); without a name, for a part of one.
inline std::string unreadableDocumentText(std::string_view fileName, std::string_view reason) {
  if (reason.empty()) return unreadableDocumentText(fileName);
  std::string text = "无法预览：" + std::string(reason);
  if (!fileName.empty()) text += " " + std::string(fileName);
  return text;
}

}  // namespace platform::ui
