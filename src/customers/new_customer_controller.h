#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/book_pick_list.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/device/message_compose_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

// A text field whose text starts 35 points further right.
class NewField : public platform::ui::TextField {
 public:
  using TextField::TextField;
  platform::ui::Rect textRectForBounds(const platform::ui::Rect& bounds) const override;
  platform::ui::Rect placeholderRectForBounds(const platform::ui::Rect& bounds) const override;
  platform::ui::Rect editingRectForBounds(const platform::ui::Rect& bounds) const override;
};

// "客户信息填写": the coupon wallet's gift to a person in no list. Name and
// mobile number are required; "5018" gives the coupon, the server's gift
// text goes to the SMS composer addressed to the number as typed, the form
// goes back and "赠送成功" shows.
class NewCustomerController : public UINavigationExtends,
                              public platform::device::MessageComposeDelegate {
 public:
  static constexpr double kComposerDismissDelay = 5;

  void viewDidLoad() override;

  const std::string& couponId() const { return couponId_; }
  void setCouponId(std::string id) { couponId_ = std::move(id); }
  // The card being given, named above the recipient's name.
  const std::string& couponName() const { return couponName_; }
  void setCouponName(std::string name) { couponName_ = std::move(name); }
  void beginToCommitNewCustomerInfo(platform::ui::Control& sender);
  void hiddenKeyBoard();
  // "选择客户": the book's pick list; a customer chosen fills the name and
  // the mobile number, which stay editable.
  void openBook();
  void personChosen(const kit::BookPerson& person);
  void messageComposeDidFinish(platform::device::MessageComposeViewController& composer,
                               platform::device::MessageComposeResult result) override;

  const std::shared_ptr<platform::ui::Label>& couponL() const { return couponL_; }
  const std::shared_ptr<NewField>& nameF() const { return nameF_; }
  const std::shared_ptr<NewField>& phoneF() const { return phoneF_; }
  const std::shared_ptr<platform::ui::Button>& handselBut() const { return handselBut_; }
  const std::shared_ptr<platform::ui::Button>& bookBtn() const { return bookBtn_; }
  const std::shared_ptr<kit::BookPickList>& bookPick() const { return bookPick_; }

 private:
  void given(const nlohmann::json& result, const std::string& phone);

  std::string couponId_;
  std::string couponName_;
  std::shared_ptr<platform::ui::Label> couponL_;
  std::shared_ptr<NewField> nameF_;
  std::shared_ptr<NewField> phoneF_;
  std::shared_ptr<platform::ui::Button> handselBut_;
  std::shared_ptr<platform::ui::Button> bookBtn_;
  std::shared_ptr<kit::BookPickList> bookPick_;
  std::shared_ptr<platform::ui::ImageView> topBgView_;
  // Held while a composer this form presented is on screen.
  std::shared_ptr<NewCustomerController> keepAlive_;
  kit::Requests requests_{*this};  // last: it goes first
};
