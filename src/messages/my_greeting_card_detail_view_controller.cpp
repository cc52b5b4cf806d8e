/*
 * Shows a greeting card's web page above a button to change its text and one to share it. urlStr_
 * and modifyTextStr_ hold the page and the text now current: viewDidLoad fills them from the
 * card's item, a saved edit replaces both, and sharing reads them. The editor reports back through
 * onDoneButtonWithModifyId. The item has to be set before the view loads.
 */
#include "messages/my_greeting_card_detail_view_controller.h"

#include "kit/color_process.h"
#include "kit/share_view.h"
#include "messages/information_addresses.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Button> pageButton(const Rect& frame, const char* title,
                                                 const char* picture, int leftCap, int topCap,
                                                 const platform::ui::Color& titleColour) {
  auto button = std::make_shared<platform::ui::Button>(frame);
  button->setTitle(title);
  button->titleLabel()->setFont(platform::ui::Font::systemFont(15));
  button->setTitleColor(titleColour);
  // If the picture is not found, the button is still returned, with its title and no background
  // picture.
  if (auto image = platform::ui::Image::named(picture))
    button->setBackgroundImage(image->stretchable(leftCap, topCap));
  return button;
}

}  // namespace

void MyGreetingCardDetailViewController::viewDidLoad() {
  InformationPageScreen::viewDidLoad();
  const Rect screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  // On a screen 568 high this is 448: the page ends at 442 and the buttons run from 454 to 494, 10
  // points above the end of the 504 left after taking off 64.
  const double buttonsTop = screen.height() - 64 - 56;
  addWebView(Rect(0, 0, w, buttonsTop - 6));
  // The 30 points are three gaps of 10, at both sides and between the buttons. A width of 320
  // gives two buttons of 145, starting at 10 and 165.
  const double buttonWidth = (w - 30) / 2;
  modifiBtn_ = pageButton(Rect(10, buttonsTop + 6, buttonWidth, 40), "修改", "log_out_btn.png", 10,
                          10, platform::ui::Color::whiteColor());
  modifiBtn_->addTarget(sharedAs<MyGreetingCardDetailViewController>(),
                        &MyGreetingCardDetailViewController::onModifyBtn,
                        platform::ui::kControlEventTouchUpInside);
  view()->addSubview(modifiBtn_);
  shareBtn_ =
      pageButton(Rect(20 + buttonWidth, buttonsTop + 6, buttonWidth, 40), "分享",
                 "homePage_whiteBtn.png", 19, 25, Color_Process::colorWithHexString("#d66c0e"));
  shareBtn_->addTarget(sharedAs<MyGreetingCardDetailViewController>(),
                       &MyGreetingCardDetailViewController::onShareBtn,
                       platform::ui::kControlEventTouchUpInside);
  view()->addSubview(shareBtn_);
  // No modify id is passed here, so the first page is built from the card's own id and type.
  urlStr_ = information_addresses::detailPage(itemText("cardId"), itemText("cardType"));
  loadPage(urlStr_);
  modifyTextStr_ = itemText("description");
}

void MyGreetingCardDetailViewController::onModifyBtn() {
  // Each tap makes a new editor, so no text or state is left from the one before.
  editor_ = MyGreetingCardDetailModifyView::make();
  editor_->setCardId(itemText("cardId"));
  // Always the card's own text, whatever was saved before.
  editor_->setMessageStr(itemText("description"));
  // The id and text come first, because this call copies the text into the text view and sets "完成"
  // by it.
  editor_->initWithControls();
  // The screen owns the editor through editor_, so the way back is a weak pointer; a strong one
  // would keep both alive.
  editor_->setDelegate(std::weak_ptr<MyGreetingCardDetailModifyViewDelegate>(
      sharedAs<MyGreetingCardDetailViewController>()));
  editor_->show();
}

void MyGreetingCardDetailViewController::onDoneButtonWithModifyId(const std::string& modifyId,
                                                                  const std::string& text) {
  // The card's id and type stay those of the item, and modifyId alone picks the saved text. A
  // second edit therefore replaces the first one's address instead of building on it.
  urlStr_ = information_addresses::detailPage(itemText("cardId"), itemText("cardType"), modifyId);
  loadPage(urlStr_);
  modifyTextStr_ = text;
}

void MyGreetingCardDetailViewController::onShareBtn() {
  const Rect screen = platform::ui::Screen::main().bounds();
  auto panel = ShareView::make(
      Rect(0, screen.height() - ShareView::kPanelHeight, screen.width(), ShareView::kPanelHeight));
  panel->setContent(itemText("title"));
  // The text and the address below are replaced together after a save, so what is shared matches
  // the page on show. The title stays the card's own.
  panel->setMessage(modifyTextStr_);
  panel->setShareUrl(urlStr_);
  panel->setPictureName(kThumbnail);
  panel->show();
}
