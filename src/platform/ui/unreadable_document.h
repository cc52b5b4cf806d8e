#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// What a viewer shows in place of a document it cannot read (a kind it
// does not know, a PDF without a page it can draw), naming the file.
inline std::string unreadableDocumentText(std::string_view fileName) {
  return "无法预览 " + std::string(fileName);
}

}  // namespace platform::ui
