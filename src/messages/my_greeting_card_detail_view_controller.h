#pragma once

#include <memory>
#include <string>

#include "messages/information_page_screen.h"
#include "messages/my_greeting_card_detail_modify_view.h"
#include "platform/ui/button.h"

// A greeting card's page with "修改" and "分享" under it. "修改" opens a new
// text editor with the card's own text each time; a saved text loads the
// page again with its id, and from then on a share carries that address and
// text. A share carries the card's title and the thumbnail "share_heka".
class MyGreetingCardDetailViewController : public InformationPageScreen,
                                           public MyGreetingCardDetailModifyViewDelegate {
 public:
  static constexpr const char* kThumbnail = "share_heka";

  void viewDidLoad() override;
  void onModifyBtn();
  void onShareBtn();
  void onDoneButtonWithModifyId(const std::string& modifyId, const std::string& text) override;

  // The page shown now, also the link shared.
  const std::string& urlStr() const { return urlStr_; }
  // The text shared: the card's own, after a save the saved one.
  const std::string& modifyTextStr() const { return modifyTextStr_; }
  const std::shared_ptr<platform::ui::Button>& modifiBtn() const { return modifiBtn_; }
  const std::shared_ptr<platform::ui::Button>& shareBtn() const { return shareBtn_; }
  // The editor opened last (null before the first).
  const std::shared_ptr<MyGreetingCardDetailModifyView>& editor() const { return editor_; }

 private:
  std::string urlStr_;
  std::string modifyTextStr_;
  std::shared_ptr<platform::ui::Button> modifiBtn_;
  std::shared_ptr<platform::ui::Button> shareBtn_;
  std::shared_ptr<MyGreetingCardDetailModifyView> editor_;
};
