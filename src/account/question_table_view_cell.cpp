/*
 * Draws a problem case as a rounded card in two stages. The constructor builds the views that live
 * as long as the cell: bands, captions, keyed labels and the fold button. Each of the three layout
 * operations then goes through layout, which throws away the views generated for the previous
 * record and builds the top lines, detail rows and buttons for the new one. Row heights come from
 * valueHeight, which both the drawing code and the static detailRowsOffset use, so a table can
 * size a card without building it. Labels and buttons carry restoration identifiers, by which
 * outside code fills and tells them apart.
 */
#include "account/question_table_view_cell.h"

#include <cmath>

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "service/codec/json_values.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Upper limit for one value's height; valueHeight cuts taller texts back to whole lines below it.
constexpr double kValueMaxHeight = 100;

double screenWidth() {
  return platform::ui::Screen::main().bounds().width();
}

// Splits a 0xRRGGBB number into its bytes: 0xd46d19 gives red 212, green 109, blue 25.
Color rgb(unsigned value) {
  return Color::rgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

// Returns a reference into the record, or to one shared empty array when the key is missing or
// holds no array, so callers can loop without a check. The record must outlive the result.
const nlohmann::json& rowsOf(const nlohmann::json& record) {
  static const nlohmann::json none = nlohmann::json::array();
  auto it = record.find("infoRowVOs");
  return it != record.end() && it->is_array() ? *it : none;
}

std::shared_ptr<platform::ui::Label> label(const Rect& frame, double size, const Color& color) {
  auto l = std::make_shared<platform::ui::Label>(frame);
  l->setFont(platform::ui::Font::systemFont(size));
  l->setTextColor(color);
  l->setBackgroundColor(Color::clearColor());
  return l;
}

}  // namespace

// The look fixes the band colours and the reuse identifier together, so a cell dequeued under one
// identifier has the matching colours and is not recoloured later.
QuestionTableViewCell::QuestionTableViewCell(bool transferLook)
    : TableViewCell(platform::ui::TableViewCellStyle::Default,
                    transferLook ? kTransferIdentifier : kIdentifier),
      transferLook_(transferLook) {
  const double cardWidth = screenWidth() - 20;
  const auto& content = contentView();
  setBackgroundColor(Color::clearColor());
  getCornerRadiusView(*content);

  // The card's background pieces: the folded and the unfolded band.
  bgImageV_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, cardWidth, 56));
  bgImageV_->setBackgroundColor(transferLook ? rgb(0xfff6ec) : rgb(0xf7f8f5));
  content->addSubview(bgImageV_);
  // Lies on exactly the same frame as bgImageV_; whoever fills the cell has to hide one of the
  // two.
  backgroundImageV_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, cardWidth, 56));
  backgroundImageV_->setBackgroundColor(transferLook ? rgb(0xffeedd) : rgb(0xf7f8f5));
  content->addSubview(backgroundImageV_);

  topImageV_ = std::make_shared<platform::ui::ImageView>(Rect(12, 14, 18, 18));
  content->addSubview(topImageV_);
  topTitleL_ = label(Rect(12, 64, 120, 18), 14, rgb(0x878b80));
  topTitleL_->setText("通知书号");
  content->addSubview(topTitleL_);
  feeAmountL_ = label(Rect(12, 88, cardWidth - 70, 26), 20, rgb(0x282f24));
  // The identifier is also the key of the record member shown here; keyedLabels finds the label by
  // it. The same holds for moneyL_ below.
  feeAmountL_->setRestorationIdentifier("noticeCode");
  content->addSubview(feeAmountL_);
  moneyImageV_ = std::make_shared<platform::ui::ImageView>(Rect(12, 93, 16, 16));
  moneyImageV_->setImage(platform::ui::Image::named("转账.png"));
  content->addSubview(moneyImageV_);
  moneyL_ = label(Rect(32, 88, cardWidth - 90, 26), 20, rgb(0xd46d19));
  moneyL_->setRestorationIdentifier("transferAmount");
  content->addSubview(moneyL_);
  dateL_ = label(Rect(cardWidth - 150, 64, 120, 18), 12, rgb(0x878b80));
  content->addSubview(dateL_);

  bottomImageV_ = std::make_shared<platform::ui::ImageView>(Rect(12, 126, cardWidth - 24, 1));
  bottomImageV_->setBackgroundColor(rgb(0xe6e6e6));
  content->addSubview(bottomImageV_);
  bottomV_ = std::make_shared<platform::ui::View>(Rect(12, 126, cardWidth - 24, 1));
  bottomV_->setBackgroundColor(rgb(0xf5c89a));
  content->addSubview(bottomV_);
  bottomVLineImageV_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 0, 0));
  content->addSubview(bottomVLineImageV_);

  // The fold mark and the fold button over the middle of the card.
  selectBtn_ = std::make_shared<platform::ui::Button>(Rect(cardWidth - 36, 92, 20, 20));
  selectBtn_->setImage(platform::ui::Image::named("OpenCell"));
  selectBtn_->setImage(platform::ui::Image::named("CloseCell"),
                       platform::ui::kControlStateSelected);
  // The small mark just displays the fold state. Taps are taken by selectButton_, which spans the
  // card from y 56 to 128 and so covers the mark at y 92 to 112.
  selectBtn_->setUserInteractionEnabled(false);
  content->addSubview(selectBtn_);
  selectButton_ = std::make_shared<platform::ui::Button>(Rect(0, 56, cardWidth, 72));
  // This identifier belongs to selectButton_, not to the member selectBtn_. The tap handler
  // compares against this text, so both must change together.
  selectButton_->setRestorationIdentifier("selectBtn");
  selectButton_->setOutletName("selectBtn");
  content->addSubview(selectButton_);
}

void QuestionTableViewCell::getCornerRadiusView(platform::ui::View& view) {
  view.setBackgroundColor(Color::whiteColor());
  view.layer().setBorderColor(Color::lightGrayColor());
  view.layer().setBorderWidth(1.0);
  view.layer().setCornerRadius(5.0);
  // Without clipping, the square corners of the bands at the card's top would paint over the
  // rounded ones.
  view.setClipsToBounds(true);
}

double QuestionTableViewCell::valueHeight(const std::string& text) {
  const auto font = platform::ui::Font::systemFont(14);
  // Has to equal the width of the value labels in detailRows, or the measured wrapping differs
  // from the drawn one.
  const double width = screenWidth() - 184;
  double height = platform::ui::measureText(text, font, width).height;
  if (height <= kValueMaxHeight) return height;
  // Only the whole lines that fit into the height count.
  const double line = platform::ui::measureText("字", font).height;
  // Rounds down, so no line is cut in half: at 17 points a line, 100 / 17 gives 5 lines. The test
  // for 0 avoids a division by zero.
  const int lines = line > 0 ? static_cast<int>(kValueMaxHeight / line) : 1;
  return platform::ui::measureText(text, font, width, lines).height;
}

// Repeats the arithmetic of detailRows without making views; change both together. Values 17 high
// and then empty give floor(0 + 9 + 17) = 26, then 26 + 24 = 50.
double QuestionTableViewCell::detailRowsOffset(const nlohmann::json& record) {
  double offset = 0;
  for (const auto& row : rowsOf(record)) {
    const double h = valueHeight(service::stringMember(row, "rowValue"));
    offset = h == 0 ? offset + 24 : std::floor(offset + 9 + h);
  }
  return offset;
}

// Generated views must be added through here: layout removes just what is listed in generated_, so
// a view added directly would stay on the card for the next record.
template <class V>
std::shared_ptr<V> QuestionTableViewCell::add(std::shared_ptr<V> view) {
  contentView()->addSubview(view);
  generated_.push_back(view);
  return view;
}

// Looks at direct subviews only. The action buttons have identifiers too, but the cast to Label
// leaves them out.
std::vector<std::shared_ptr<platform::ui::Label>> QuestionTableViewCell::keyedLabels() const {
  std::vector<std::shared_ptr<platform::ui::Label>> labels;
  for (const auto& v : contentView()->subviews())
    if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(v))
      if (!l->restorationIdentifier().empty()) labels.push_back(l);
  return labels;
}

void QuestionTableViewCell::topLines(const nlohmann::json& record) {
  const double w = screenWidth();
  auto state = add(label(Rect(w - 132, 37, 94, 15), 13, Color::rgb(135, 139, 128)));
  state->setText(service::stringMember(record, "policyState"));
  state->setTextAlignment(platform::ui::TextAlignment::Right);
  // The state is right-aligned and ends at w - 38, so subtracting its text width, capped at the
  // label's 94, gives the x where the text begins. The holder's name starts at that same x, one
  // line higher.
  const double stateWidth =
      std::min(94.0, platform::ui::measureText(state->text(), state->font(), 94, 1).width);
  auto holder = add(label(Rect(w - 38 - stateWidth, 14, 94, 15), 14, Color::rgb(85, 85, 85)));
  holder->setText(service::stringMember(record, "holderName"));
}

double QuestionTableViewCell::detailRows(const nlohmann::json& record, double nameWidth) {
  const double w = screenWidth();
  double offset = 0;
  int64_t i = 0;
  for (const auto& row : rowsOf(record)) {
    auto name = add(label(Rect(24, 0, nameWidth, 15), 14, Color::rgb(135, 139, 128)));
    // Tags number the rows so that layout can find them when folding. Name and value tags stay
    // apart for up to 90 rows, since 11 + 90 would reach 101.
    name->setTag(kNameTagBase + i);
    name->setText(service::stringMember(row, "rowName"));
    auto value = add(label(Rect(124, kRowsTop + offset, w - 184, 15), 14, Color::rgb(85, 85, 85)));
    value->setTag(kValueTagBase + i);
    value->setNumberOfLines(2);
    value->setText(service::stringMember(row, "rowValue"));
    const double h = valueHeight(value->text());
    if (h == 0) {
      offset += 24;
    } else {
      value->setFrame(Rect(124, kRowsTop + offset, w - 184, h));
      offset = std::floor(offset + 9 + h);
    }
    const auto v = value->frame();
    // Centres the 15-point name on its value, which is why the value's frame must be final first.
    // A value at y 141 and 33 high puts the name at 141 + 16.5 - 7.5 = 150.
    name->setFrame(Rect(24, v.y() + v.height() / 2 - 7.5, nameWidth, 15));
    ++i;
  }
  return offset;
}

platform::ui::ViewPtr QuestionTableViewCell::divider(const Rect& frame) {
  auto line = add(std::make_shared<platform::ui::View>(frame));
  line->setBackgroundColor(Color::rgb(210, 210, 210));
  return line;
}

std::shared_ptr<platform::ui::Button> QuestionTableViewCell::bottomButton(const Rect& frame,
                                                                          const char* title,
                                                                          unsigned colour,
                                                                          const char* identifier) {
  auto button = add(std::make_shared<platform::ui::Button>(frame));
  button->setTitle(title);
  button->setTitleColor(rgb(colour));
  button->titleLabel()->setFont(platform::ui::Font::systemFont(14));
  button->setRestorationIdentifier(identifier);
  return button;
}

void QuestionTableViewCell::layout(const nlohmann::json& record, bool open, Layout kind) {
  for (const auto& v : generated_) v->removeFromSuperview();
  generated_.clear();
  // The buttons exist only in some layouts. Resetting them lets callers test for null instead of
  // reaching a button of the previous record.
  continueBtn_.reset();
  stopBtn_.reset();
  downBtn_.reset();

  const double w = screenWidth();
  topLines(record);
  const size_t n = rowsOf(record).size();
  // Transfer names get 100 points, which from x 24 reaches exactly to the value column at 124.
  const double offset = detailRows(record, kind == Layout::Transfer ? 100 : 85);
  std::vector<platform::ui::ViewPtr> bottom;
  if (kind == Layout::Download) {
    auto line = divider(Rect(0, 146 + offset, w - 20, 1));
    downBtn_ =
        bottomButton(Rect(0, line->frame().y() + 1, w - 20, 40), "下载", 0x5d983e, "downBtn");
    bottom = {line, downBtn_};
  } else if (kind == Layout::Transfer) {
    // Under the rows as they were measured, as in the download layout: at 24
    // a row a wrapped value (a long "失败原因") ran under the divider and the
    // buttons' top line.
    auto line = divider(Rect(0, 146 + offset, w - 20, 1));
    // Three buttons and two 1-point dividers fill the card width of w - 20. With w = 322, b is
    // 100, the buttons start at 0, 101 and 202, and the last ends at 302.
    const double b = (w - 22) / 3;
    const double y = line->frame().y() + 1;
    continueBtn_ = bottomButton(Rect(0, y, b, 40), "继续转账", 0xd46d19, "continueBtn");
    auto first = divider(Rect(b, y, 1, 40));
    stopBtn_ = bottomButton(Rect(b + 1, y, b, 40), "终止转账", 0x5d983e, "stopBtn");
    auto second = divider(Rect(2 * b + 1, y, 1, 40));
    downBtn_ = bottomButton(Rect(2 * b + 2, y, b, 40), "下载", 0x5d983e, "downBtn");
    bottom = {line, continueBtn_, first, stopBtn_, second, downBtn_};
  }
  if (open) return;
  // Folded: the first detail row stays, the others and the bottom go.
  for (const auto& v : generated_) {
    const int64_t tag = v->tag();
    // The strict lower bound spares row 0. With three rows, tags 12, 13, 102 and 103 are hidden
    // while 11 and 101 stay.
    const bool row = (tag > kNameTagBase && tag < kNameTagBase + static_cast<int64_t>(n)) ||
                     (tag > kValueTagBase && tag < kValueTagBase + static_cast<int64_t>(n));
    if (row) v->setHidden(true);
  }
  for (const auto& v : bottom) v->setHidden(true);
}

void QuestionTableViewCell::creatBottomWithDic(const nlohmann::json& record, bool open) {
  layout(record, open, Layout::Plain);
}

void QuestionTableViewCell::creatBottomButtonWithDic(const nlohmann::json& record, bool open) {
  layout(record, open, Layout::Download);
}

void QuestionTableViewCell::creatBottomButtonsWithDic(const nlohmann::json& record, bool open) {
  layout(record, open, Layout::Transfer);
}
