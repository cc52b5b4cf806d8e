#pragma once

#include <optional>
#include <string>

#include "platform/ui/text_field.h"

// A text field that carries a caption and two codes besides its text: the
// rows of the bank-account form, which gives them their meaning.
class addTextField : public platform::ui::TextField {
 public:
  using TextField::TextField;

  // The caption the form tells its rows apart by.
  const std::optional<std::string>& leftDesc() const { return leftDesc_; }
  void setLeftDesc(std::optional<std::string> value) { leftDesc_ = std::move(value); }
  // The request member the row stands for.
  const std::optional<std::string>& leftParam() const { return leftParam_; }
  void setLeftParam(std::optional<std::string> value) { leftParam_ = std::move(value); }
  // The value shown (for a picked row, the item's name).
  const std::optional<std::string>& rightDesc() const { return rightDesc_; }
  void setRightDesc(std::optional<std::string> value) { rightDesc_ = std::move(value); }
  // The value's code (for a picked row, the item's code).
  const std::optional<std::string>& rightParam() const { return rightParam_; }
  void setRightParam(std::optional<std::string> value) { rightParam_ = std::move(value); }

 private:
  std::optional<std::string> leftDesc_, leftParam_, rightDesc_, rightParam_;
};
