#pragma once

#include <optional>
#include <string>
#include <vector>

// The module-visibility list of the signed-in agent: the sign-in answer's
// "showModule" text, two-digit codes joined by "_".
class ShowModule {
 public:
  // No text gives no list; the text is split as it comes (an empty text is
  // one empty element, which hides every gated item).
  explicit ShowModule(const std::optional<std::string>& moduleString);

  // YES when there is no list, the list is empty, or it holds the title's code.
  bool canShow(const std::string& title) const;
  static std::optional<std::string> codeWithName(const std::string& title);

  const std::optional<std::vector<std::string>>& modulArr() const { return modulArr_; }
  void setModulArr(std::optional<std::vector<std::string>> list) { modulArr_ = std::move(list); }

 private:
  std::optional<std::vector<std::string>> modulArr_;
};
