/*
 * Draws the result of a premium trial as a card inside a pop-up holder. The holder's make builds
 * the card, gives it its fixed look and sets itself as the card's delegate. An answer then goes
 * from the holder to the card's updateObj, which fills the lines, collapses those with nothing to
 * tell and shortens the holder through the delegate by the same height. The card's close button
 * and a tap on the dimming both end in the holder's dismiss. Title and answer have to be set
 * before show, so that the pop-up appears with its final text and height.
 */
#include "premium/kx_build_result_view.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "premium/cbs_define_rules.h"
#include "premium/premium_support.h"

using platform::ui::Rect;

KXBuildResultSubClassView::KXBuildResultSubClassView() : View(Rect(0, 0, kWidth, kHeight)) {
  setBackgroundColor(platform::ui::Color::whiteColor());
  logImageObj_ = std::make_shared<platform::ui::ImageView>(Rect(15, 12, 20, 20));
  logImageObj_->setImage(platform::ui::Image::named("result_mark"));
  propmtObj_ = std::make_shared<platform::ui::Label>(Rect(40, 10, 200, 25));
  closeButton_ = std::make_shared<platform::ui::Button>(Rect(255, 5, 40, 35));
  lineColorView_ = std::make_shared<platform::ui::View>(Rect(0, 41, kWidth, 1));
  titleObj_ = std::make_shared<platform::ui::Label>(Rect(15, 50, 270, 22));
  contextObj_ = std::make_shared<platform::ui::Label>(Rect(15, 76, 270, 22));
  resultMoneyObj_ = std::make_shared<RunLabel>(Rect(15, 100, 270, 22));
  amount_ = std::make_shared<RunLabel>(Rect(15, 124, 270, 22));
  BackColorView_ = std::make_shared<platform::ui::View>(Rect(0, 155, kWidth, 88));
  badImageObj_ = std::make_shared<platform::ui::ImageView>(Rect(278, 160, 16, 16));
  BacklabelObj_ = std::make_shared<platform::ui::Label>(Rect(10, 160, 285, 78));
  // The parts are added in this order so that the note's coloured background goes in before the
  // picture and the text that lie on it. The explicit ViewPtr conversions give the braced list the
  // single element type the loop needs.
  for (const platform::ui::ViewPtr& part :
       {platform::ui::ViewPtr(logImageObj_), platform::ui::ViewPtr(propmtObj_),
        platform::ui::ViewPtr(closeButton_), platform::ui::ViewPtr(lineColorView_),
        platform::ui::ViewPtr(titleObj_), platform::ui::ViewPtr(contextObj_),
        platform::ui::ViewPtr(resultMoneyObj_), platform::ui::ViewPtr(amount_),
        platform::ui::ViewPtr(BackColorView_), platform::ui::ViewPtr(badImageObj_),
        platform::ui::ViewPtr(BacklabelObj_)})
    addSubview(part);
  propmtObj_->setText("测算结果");
  propmtObj_->setFont(platform::ui::Font::boldSystemFont(16));
  closeButton_->setTitle("×");
  closeButton_->setTitleColor(Color_Process::colorWithHexString("#878b80"));
  closeButton_->setOutletName("closeButton");
  titleObj_->setOutletName("titleObj");
  contextObj_->setOutletName("contextObj");
  resultMoneyObj_->setOutletName("resultMoneyObj");
  amount_->setOutletName("amount");
}

// Called by defalutInit rather than by the constructor, because sharedAs needs a card that a
// shared_ptr already owns.
void KXBuildResultSubClassView::awakeFromNib() {
  propmtObj_->setTextColor(Color_Process::colorWithHexString("#d66c0e"));
  BacklabelObj_->setNumberOfLines(3);
  BacklabelObj_->setText("结果仅供参考\n更精确数据请参考行销支持系统--建议书\n功能");
  BacklabelObj_->setFont(platform::ui::Font::systemFont(15));
  BacklabelObj_->setTextColor(platform::ui::Color::rgb(128, 132, 118));
  // The cast makes the three elements one type, without which the list could not be deduced;
  // amount_ gets the same font on its own below.
  for (const auto& label :
       {titleObj_, contextObj_, std::static_pointer_cast<platform::ui::Label>(resultMoneyObj_)})
    label->setFont(platform::ui::Font::systemFont(15));
  amount_->setFont(platform::ui::Font::systemFont(15));
  contextObj_->setTextColor(Color_Process::colorWithHexString("#282f24"));
  resultMoneyObj_->setTextColor(Color_Process::colorWithHexString("#282f24"));
  lineColorView_->setBackgroundColor(Color_Process::colorWithHexString("#d66c0e"));
  BackColorView_->setBackgroundColor(Color_Process::colorWithHexString("#FEEEE1"));
  // The card owns the button and the button owns this action, so a strong pointer here would keep
  // the card alive for good.
  std::weak_ptr<KXBuildResultSubClassView> weak = sharedAs<KXBuildResultSubClassView>();
  closeButton_->addAction(platform::ui::kControlEventTouchUpInside, [weak](platform::ui::Control&) {
    if (auto card = weak.lock()) card->OnclickCloseButObj();
  });
}

// Each call shortens the holder from its current height and nothing here restores it, so a pop-up
// is meant to take one answer; the calculation form makes a new one for each result.
void KXBuildResultSubClassView::updateObj(const CbsPremResponseVO& answer) {
  titleObj_->setText(titlename_);
  auto holder = delegate_.lock();
  // Without a living holder the card is still filled and only the shortening is left out.
  auto shorten = [&holder](double by) {
    if (!holder) return;
    const Rect f = holder->BuildResultFrame();
    holder->setBuildResultFrame(Rect(0, f.y(), f.width(), f.height() - by));
  };
  // A total of 0 beside a sum insured: the sum insured takes the total's
  // line instead of being drawn over "总保费 ￥0".
  const bool sumInTotalsLine = answer.amount != 0 && answer.totalPerm == 0;
  contextObj_->setText(cbs_rules::premiumLineText(answer.premium, answer.premiumYear));
  if (answer.premiumYear > 0) {
    resultMoneyObj_->setRuns({{"总保费  ", Color_Process::colorWithHexString("#282f24")},
                              {"￥" + cbs_rules::figureText(answer.totalPerm),
                               Color_Process::colorWithHexString("#d46d19")}});
  }
  // With 20 periods, a total of 0 and a sum insured of 100000, the total's row of 22 goes and the
  // holder shrinks from 243 to 221. With 0 periods and no sum insured both rows go, leaving 199.
  if (answer.premiumYear <= 0 || sumInTotalsLine) {
    // The height is read before the row collapses, so the holder loses the row's full height
    // whatever collapseRow does to its frame.
    const double height = resultMoneyObj_->frame().height();
    premium::collapseRow(*this, *resultMoneyObj_, height);
    shorten(height);
  }
  if (answer.amount == 0) {
    const double height = amount_->frame().height();
    premium::collapseRow(*this, *amount_, height);
    shorten(height);
  } else {
    amount_->setRuns({{"保额/份数  ", Color_Process::colorWithHexString("#282f24")},
                      {"￥" + cbs_rules::figureText(answer.amount),
                       Color_Process::colorWithHexString("#d46d19")}});
    amount_->setHidden(false);
  }
}

void KXBuildResultSubClassView::OnclickCloseButObj() {
  if (auto holder = delegate_.lock()) holder->dismiss();
}

std::shared_ptr<KXBuildResultView> KXBuildResultView::make(const Rect& frame) {
  auto popup = std::make_shared<KXBuildResultView>(frame);
  popup->defalutInit();
  return popup;
}

// Separate from the constructor, since the delegate and the dimming's action both need a shared
// pointer to this holder.
void KXBuildResultView::defalutInit() {
  layer().setBorderColor(platform::ui::Color::clearColor());
  layer().setBorderWidth(1);
  layer().setCornerRadius(10);
  // Clipping cuts the card to the rounded corners and to the holder's frame once updateObj has
  // shortened it.
  setClipsToBounds(true);
  resultObj_ = std::make_shared<KXBuildResultSubClassView>();
  resultObj_->awakeFromNib();
  // The holder owns the card, so the card points back only weakly; a strong pointer would tie the
  // two in a cycle.
  resultObj_->setDelegate(std::weak_ptr<BuildResultDeleagte>(sharedAs<KXBuildResultView>()));
  addSubview(resultObj_);
  overlayView_ = premium::makeDimming();
  std::weak_ptr<KXBuildResultView> weak = sharedAs<KXBuildResultView>();
  overlayView_->addAction(platform::ui::kControlEventTouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->dismiss();
  });
}

void KXBuildResultView::updateCbsPremResponseVO(const CbsPremResponseVO& answer) {
  // The title goes first because updateObj copies it into the label.
  resultObj_->setTitlename(titlename_);
  resultObj_->updateObj(answer);
}

void KXBuildResultView::show() {
  premium::showPopup(sharedAs<KXBuildResultView>(), overlayView_);
}

void KXBuildResultView::dismiss() {
  premium::dismissPopup(sharedAs<KXBuildResultView>(), overlayView_);
}
