#pragma once

#include <nlohmann/json.hpp>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"

// Personal information ("个人信息"): the signed-in agent's record ("5002")
// in labels. Each value label names in its restoration identifier the
// member of the agent record it shows; "gender" becomes a sex word and
// "birthday" (milliseconds since 1970) an age.
class PersonalInfoViewController : public UINavigationExtends {
 public:
  // Caption labels have tag 0, value labels a tag above 0.
  static constexpr int64_t kValueTag = 1;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  // Sends "5002".
  void getUserTotalInformaion();
  // Fills the labels from the session's copy of the agent record.
  void fillInfo();

 private:
  void layOut();

  kit::Requests requests_{*this};  // last: it goes first
};
