#pragma once

#include <memory>

#include "kit/ui_navigation_extends.h"
#include "premium/line_spaced_label.h"

// "转账授权书": the transfer authorisation the holder agrees to on the
// payment screen, a fixed text of five clauses that grows to fit.
class authorizationViewController : public UINavigationExtends {
 public:
  static const char* const kText;

  void viewDidLoad() override;
  void addAuthorizationContent();

  const std::shared_ptr<LineSpacedLabel>& textLabel() const { return textLabel_; }

 private:
  std::shared_ptr<LineSpacedLabel> textLabel_;
};
