/*
 * Builds the pop-up that shows a premium calculation and leads on to buying. loadViewFormNib makes
 * the view and wires its buttons, defalutInit fills it from the answer and makes the dimming view,
 * and show puts both on screen, so they have to run in that order. Rows without a figure to show
 * are taken out and the pop-up is shortened to match. The buy button closes the pop-up and hands
 * the stored answer to the delegate's onBuyButton.
 */
#include "premium/deposit_premiun_result_view.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "premium/cbs_define_rules.h"
#include "premium/premium_support.h"

using platform::ui::Rect;

namespace {

// The first n characters of a UTF-8 text.
size_t charactersBytes(const std::string& text, size_t n) {
  size_t bytes = 0;
  for (size_t count = 0; bytes < text.size() && count < n; ++count) {
    const unsigned char c = static_cast<unsigned char>(text[bytes]);
    // The lead byte tells the length of a character: "追" starts with 0xE8 and so takes 3 bytes.
    bytes += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  // A text cut off inside its last character would carry the count past the end, so it is held to
  // the size.
  return std::min(bytes, text.size());
}

}  // namespace

DepositPremiunResultView::DepositPremiunResultView() : View(Rect(0, 0, kWidth, kHeight)) {
  setBackgroundColor(platform::ui::Color::whiteColor());
  auto prompt = std::make_shared<platform::ui::Label>(Rect(15, 10, 200, 25));
  prompt->setText("测算结果");
  prompt->setTextColor(Color_Process::colorWithHexString("#d66c0e"));
  prompt->setFont(platform::ui::Font::boldSystemFont(16));
  addSubview(prompt);
  auto line = std::make_shared<platform::ui::View>(Rect(0, 41, kWidth, 1));
  line->setBackgroundColor(Color_Process::colorWithHexString("#d66c0e"));
  addSubview(line);
  closeButton_ = std::make_shared<platform::ui::Button>(Rect(255, 5, 40, 35));
  closeButton_->setTitle("×");
  closeButton_->setTitleColor(Color_Process::colorWithHexString("#878b80"));
  titleObj_ = std::make_shared<platform::ui::Label>(Rect(15, 50, 270, 24));
  contextObj_ = std::make_shared<platform::ui::Label>(Rect(15, 78, 270, 24));
  resultMoneyObj_ = std::make_shared<RunLabel>(Rect(15, 106, 270, 24));
  amount_ = std::make_shared<RunLabel>(Rect(15, 134, 270, 24));
  supplementL_ = std::make_shared<RunLabel>(Rect(15, 162, 270, 24));
  buyBtn_ = std::make_shared<platform::ui::Button>(Rect(15, 212, 270, 44));
  buyBtn_->setTitle("立即购买");
  buyBtn_->setTitleColor(platform::ui::Color::whiteColor());
  for (const platform::ui::ViewPtr& part :
       {platform::ui::ViewPtr(closeButton_), platform::ui::ViewPtr(titleObj_),
        platform::ui::ViewPtr(contextObj_), platform::ui::ViewPtr(resultMoneyObj_),
        platform::ui::ViewPtr(amount_), platform::ui::ViewPtr(supplementL_),
        platform::ui::ViewPtr(buyBtn_)})
    addSubview(part);
  supplementL_->setFont(platform::ui::Font::systemFont(15));
  amount_->setFont(platform::ui::Font::systemFont(15));
}

std::shared_ptr<DepositPremiunResultView> DepositPremiunResultView::loadViewFormNib(
    const std::string& name) {
  // Only this one name is known; another gives null, which the caller has to check.
  if (name != "DepositPremiunResultView") return nullptr;
  auto popup = std::make_shared<DepositPremiunResultView>();
  // The buttons belong to the pop-up, so a shared pointer in their handlers would keep it alive
  // for good. They are wired here and not in the constructor, where no shared_ptr to the view
  // exists yet.
  std::weak_ptr<DepositPremiunResultView> weak = popup;
  popup->closeButton_->addAction(platform::ui::kControlEventTouchUpInside,
                                 [weak](platform::ui::Control&) {
                                   if (auto me = weak.lock()) me->OnclickCloseButObj();
                                 });
  popup->buyBtn_->addAction(platform::ui::kControlEventTouchUpInside,
                            [weak](platform::ui::Control&) {
                              if (auto me = weak.lock()) me->onBuyBtn();
                            });
  return popup;
}

void DepositPremiunResultView::shorten(double by) {
  const Rect f = frame();
  setFrame(Rect(0, f.y(), f.width(), f.height() - by));
}

// Call it once per pop-up, after the title and supplement text are set: it reads both here, and
// shortening starts from the current frame, so a second call could shorten it again.
void DepositPremiunResultView::defalutInit(const std::shared_ptr<CbsPremResponseVO>& answer) {
  if (auto picture = platform::ui::Image::named("log_out_btn.png"))
    buyBtn_->setBackgroundImage(picture->stretchable(10, 10));
  cbsPRVO_ = answer;
  layer().setBorderColor(platform::ui::Color::clearColor());
  layer().setBorderWidth(1);
  layer().setCornerRadius(10);
  setClipsToBounds(true);
  overlayView_ = premium::makeDimming();
  // The pop-up owns the dimming view, hence the weak pointer again.
  std::weak_ptr<DepositPremiunResultView> weak = sharedAs<DepositPremiunResultView>();
  overlayView_->addAction(platform::ui::kControlEventTouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->dismiss();
  });
  for (const auto& label :
       {titleObj_, contextObj_, std::static_pointer_cast<platform::ui::Label>(resultMoneyObj_)})
    label->setFont(platform::ui::Font::systemFont(15));
  contextObj_->setTextColor(Color_Process::colorWithHexString("#282f24"));
  resultMoneyObj_->setTextColor(Color_Process::colorWithHexString("#282f24"));
  titleObj_->setText(titlename_);
  // Without an answer the title is set and the figures stay empty; the dimming view that show
  // needs exists already.
  if (!answer) return;
  const CbsPremResponseVO& r = *answer;
  // A total of 0 beside a sum insured: the sum insured takes the total's
  // line instead of being drawn over "总保费 ￥0".
  const bool sumInTotalsLine = r.amount != 0 && r.totalPerm == 0;
  contextObj_->setText(cbs_rules::premiumLineText(r.premium, r.premiumYear));
  if (r.premiumYear > 0) {
    resultMoneyObj_->setRuns({{"总保费  ", Color_Process::colorWithHexString("#282f24")},
                              {"￥" + cbs_rules::figureText(r.totalPerm),
                               Color_Process::colorWithHexString("#d46d19")}});
  }
  // A line taken out moves what follows up, the buy button too, so that it
  // stays inside the shortened pop-up.
  if (r.premiumYear <= 0 || sumInTotalsLine) {
    // The height is read before the row collapses, as that may change its frame. An amount of
    // 50000 with a total of 0 comes here: the total's row goes and the pop-up loses 24 points.
    const double height = resultMoneyObj_->frame().height();
    premium::collapseRow(*this, *resultMoneyObj_, height);
    shorten(height);
  }
  if (r.amount == 0) {
    // With premiumYear 0 and amount 0 both rows go, 48 points in all.
    const double height = amount_->frame().height();
    premium::collapseRow(*this, *amount_, height);
    shorten(height);
  } else {
    amount_->setRuns(
        {{"保额/份数  ", Color_Process::colorWithHexString("#282f24")},
         {"￥" + cbs_rules::figureText(r.amount), Color_Process::colorWithHexString("#d46d19")}});
    amount_->setHidden(false);
  }
  const std::string text = "追加保费  ￥" + supplementStr_;
  // The caption is 4 characters of 3 bytes, so four is 12 and six, after the two spaces, is 14;
  // the third run starts at "￥".
  const size_t four = charactersBytes(text, 4);
  const size_t six = charactersBytes(text, 6);
  supplementL_->setRuns({{text.substr(0, four), Color_Process::colorWithHexString("#282f24")},
                         {text.substr(four, six - four), std::nullopt},
                         {text.substr(six), Color_Process::colorWithHexString("#d46d19")}});
}

void DepositPremiunResultView::show() {
  premium::showPopup(sharedAs<DepositPremiunResultView>(), overlayView_);
}

void DepositPremiunResultView::dismiss() {
  premium::dismissPopup(sharedAs<DepositPremiunResultView>(), overlayView_);
}

void DepositPremiunResultView::OnclickCloseButObj() {
  dismiss();
}

void DepositPremiunResultView::onBuyBtn() {
  // The handler in loadViewFormNib holds a shared pointer during this call, so the members can
  // still be read after dismiss has taken the pop-up down.
  dismiss();
  if (auto form = delegate_.lock()) form->onBuyButton(cbsPRVO_);
}
