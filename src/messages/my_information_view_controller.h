#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/view.h"
#include "kit/ui_navigation_extends.h"

// "我的资讯", opened by the home tile: a white panel of six news categories
// and, 10 points below it, one of three greeting-card categories, on grey.
// A news tile opens the news list of its category (tags 50 to 55), a card
// tile the card list of "01" to "03" (tags 1 to 3).
class MyInformationViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
  void creatInformatinonView();
  void creatGreetingCard(int64_t top);
  void onBtn(int64_t tag);

  const platform::ui::ViewPtr& newsPanel() const { return newsPanel_; }
  const platform::ui::ViewPtr& cardPanel() const { return cardPanel_; }

 private:
  platform::ui::ViewPtr newsPanel_;
  platform::ui::ViewPtr cardPanel_;
};
