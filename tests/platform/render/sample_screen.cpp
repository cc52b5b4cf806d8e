/*
 * Lays out a fixed page once, at hard-coded frames, when its view loads, and then reacts to a
 * single flow. A tap on the submit button raises an alert with this screen as its delegate, and
 * the delegate call swaps the greeting's text. The three views kept as fields are created during
 * loading, so their accessors return null before that.
 */
#include "sample_screen.h"

#include <cmath>

namespace platform::ui {

namespace {
const Color kBackground = Color::rgb(0xf2, 0xf2, 0xf2);
// Shared by the button's fill, the badge and the bar item's title. The test compares a pixel of
// the button with this exact value, so the two change together.
const Color kAccent = Color::rgb(0xfc, 0x83, 0x20);
const Color kText = Color::rgb(0x28, 0x2f, 0x24);
}  // namespace

SampleScreen::SampleScreen() {
  setTitle(kTitle);
}

void SampleScreen::viewDidLoad() {
  setEdgesForExtendedLayout(kRectEdgeNone);
  auto root = view();
  root->setBackgroundColor(kBackground);

  greeting_ = std::make_shared<Label>(Rect{20, 20, 280, 60});
  greeting_->setText(kGreeting);
  // The test finds the label by this name, which stays valid when the text changes.
  greeting_->setOutletName("greeting");
  greeting_->setTextColor(kText);
  greeting_->setTextAlignment(TextAlignment::Center);
  greeting_->setNumberOfLines(2);
  root->addSubview(greeting_);

  submit_ = std::make_shared<Button>(Rect{20, 100, 280, 44});
  submit_->setTitle(kSubmit);
  submit_->setTitleColor(Color::whiteColor());
  submit_->titleLabel()->setFont(Font::boldSystemFont(17));
  submit_->setBackgroundColor(kAccent);
  submit_->layer().setCornerRadius(6);
  submit_->setOutletName("submit");
  submit_->addTarget(sharedAs<SampleScreen>(), &SampleScreen::submitTapped,
                     kControlEventTouchUpInside);
  root->addSubview(submit_);

  card_ = std::make_shared<View>(Rect{20, 170, 280, 110});
  card_->setBackgroundColor(Color::whiteColor());
  card_->layer().setCornerRadius(8);
  card_->layer().setBorderColor(Color::rgb(0xcc, 0xcc, 0xcc));
  card_->layer().setBorderWidth(1);
  card_->layer().setShadowOpacity(0.3);
  card_->layer().setShadowOffset({0, 2});
  root->addSubview(card_);
  // Drawn at the same 60 by 60 points as the image view's frame below. The two strokes share the
  // point (27, 42), which joins them into a tick.
  auto badge = Image::draw({60, 60}, 2, [](GraphicsContext& g) {
    g.fillEllipse({0, 0, 60, 60}, kAccent);
    g.strokeLine({16, 30}, {27, 42}, Color::whiteColor(), 5);
    g.strokeLine({27, 42}, {46, 20}, Color::whiteColor(), 5);
  });
  auto picture = std::make_shared<ImageView>(badge);
  picture->setFrame({20, 25, 60, 60});
  card_->addSubview(picture);
  // Starts 20 points right of the picture (20 + 60 + 20 = 100) and shares its top and height,
  // leaving 25 points above and below in the 110-point card.
  auto caption = std::make_shared<Label>(Rect{100, 25, 160, 60});
  caption->setText("卡片标题 Card\n第二行 second line");
  caption->setNumberOfLines(2);
  caption->setFont(Font::systemFont(15));
  caption->setTextColor(kText);
  card_->addSubview(caption);

  auto more = std::make_shared<Button>(Rect{0, 0, 44, 30});
  more->setTitle("更多");
  more->setTitleColor(kAccent);
  navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(more));
}

void SampleScreen::submitTapped() {
  auto alert = std::make_shared<AlertView>("确认提交", "确定要提交吗？Are you sure?",
                                           sharedAs<SampleScreen>(), "取消",
                                           std::vector<std::string>{"确定"});
  // The tag is how the delegate method recognises this alert.
  alert->setTag(1);
  alert->show();
}

void SampleScreen::clickedButtonAtIndex(AlertView& alert, int index) {
  // Index 1 is 确定, the button listed after the cancel title; any other index leaves the greeting
  // as it was.
  if (alert.tag() == 1 && index == 1) greeting_->setText(kSubmitted);
}

}  // namespace platform::ui
