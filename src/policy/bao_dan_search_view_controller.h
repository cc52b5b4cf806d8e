#pragma once

#include <memory>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/text_field.h"
#include "policy/inquiry_views.h"

// The premium payment search ("保单缴费查询"): an agent code and own or
// associated business; the first page of "5066" opens the payment list with
// the criteria it was asked with.
class BaoDanSearchViewController : public UINavigationExtends,
                                   public platform::ui::TextFieldDelegate {
 public:
  void viewDidLoad() override;

  void onSelectBtn(platform::ui::Control& sender);
  void onBtn(platform::ui::Control& sender);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void touchesBegan(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;

  const std::shared_ptr<platform::ui::TextField>& daiMaTF() const { return daiMaTF_; }
  const inquiry::BusinessChoice& choice() const { return choice_; }

 private:
  void buildInterface();
  void netWork();

  std::shared_ptr<platform::ui::TextField> daiMaTF_;
  inquiry::BusinessChoice choice_;
  kit::Requests requests_{*this};  // last: it goes first
};
