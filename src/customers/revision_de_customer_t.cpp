/*
 * Shows one customer's details as rows of a label and a value, in one of two layouts, and opens
 * contact links from buttons in the rows. Revision_DeCustomerT goes through listDataArr and passes
 * each pair to a cell's fillInfoWith, which chooses buttons, an arrow or a translated value by the
 * label's text. A tap on a button goes through unicomOutSide to the platform's openURL. A row
 * filled as "已购产品" sets needShowBuys, and the table's selection methods let only such a row
 * through to the delegate.
 */
#include "customers/revision_de_customer_t.h"

#include "customers/certificates_class.h"
#include "customers/contact_address.h"
#include "kit/color_process.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {
double screenWidth() {
  return platform::ui::Screen::main().bounds().width();
}
}  // namespace

// Adds one button at the given horizontal centre, halfway down the row. The tag says which kind of
// contact it is and the incidental value what to contact; unicomOutSide needs both.
void Revision_DecustomerCell::addContactButton(int tag, const char* image, double centreX,
                                               float cellHeigh, const std::string& value) {
  auto button = std::make_shared<QRN_Button>(Rect(0, 0, 25, 20), platform::ui::ButtonType::Custom);
  button->setImage(platform::ui::Image::named(image));
  button->setCenter(platform::ui::Point(centreX, cellHeigh / 2));
  button->setTag(tag);
  button->setIncidentalValue(value);
  // The cell owns the button and the button owns its action, so a strong pointer captured here
  // would close a cycle and the cell would never be freed.
  std::weak_ptr<Revision_DecustomerCell> weak = sharedAs<Revision_DecustomerCell>();
  button->addAction(platform::ui::kControlEventTouchUpInside, [weak](platform::ui::Control& c) {
    if (auto cell = weak.lock()) cell->unicomOutSide(c);
  });
  addSubview(button);
  // Remembered so that the next fillInfoWith can take the button off again.
  buttons_.push_back(button);
}

// Fills a new or reused cell. Labels are created at first need and kept, while contact buttons are
// made afresh on each fill. The layout is chosen by isBaisc: label above value with buttons at the
// right, or label at the left with the value right-aligned beside it.
void Revision_DecustomerCell::fillInfoWith(const std::optional<std::string>& label,
                                           const std::optional<std::string>& value, float cellHeigh,
                                           bool isBaisc) {
  const std::string key = label.value_or("");
  const std::string text = value.value_or("");
  if (key.empty() && text.empty()) return;
  // A reused cell starts clean: no earlier row's buttons, texts or arrow.
  for (const auto& button : buttons_) button->removeFromSuperview();
  // The buttons are dropped because a new set is added for each row; the labels stay and are only
  // emptied.
  buttons_.clear();
  if (cellKeyL_) cellKeyL_->setText("");
  if (cellValueL_) cellValueL_->setText("");
  if (arrorwImgV_) arrorwImgV_->removeFromSuperview();
  const double width = screenWidth();
  const double h = cellHeigh;

  if (isBaisc) {
    setBackgroundColor(platform::ui::Color::clearColor());
    // The frame is set only on creation, so a cell is meant to stay in the layout it was first
    // filled with. The table passes its own isBasic for every row.
    if (!cellKeyL_) {
      cellKeyL_ = std::make_shared<platform::ui::Label>(Rect(20, 0, 150, h / 2));
      addSubview(cellKeyL_);
    }
    cellKeyL_->setTextColor(Color_Process::colorWithHexString("#d46d19"));
    cellKeyL_->setFont(platform::ui::Font::systemFont(13));
    cellKeyL_->setText(key);
    if (!cellValueL_) {
      // The value starts where the label ends, so each takes half of the row's height.
      const Rect k = cellKeyL_->frame();
      cellValueL_ =
          std::make_shared<platform::ui::Label>(Rect(k.x(), k.y() + k.height(), 200, h / 2));
      addSubview(cellValueL_);
    }
    cellValueL_->setBackgroundColor(platform::ui::Color::clearColor());
    cellValueL_->setTextColor(Color_Process::colorWithHexString("#666666"));
    cellValueL_->setFont(platform::ui::Font::systemFont(16));
    // A long value (an e-mail address) shrinks to its 200 points, down to
    // 12 points, rather than being cut.
    cellValueL_->setAdjustsFontSizeToFitWidth(true);
    cellValueL_->setMinimumFontSize(12);
    cellValueL_->setTag(kValueTag);
    cellValueL_->setText(text);
    // A mobile gets two buttons, a home phone only the call button and an e-mail only the mail
    // button. On a 320-point screen the centres are 260 and 295; at 25 points wide, the buttons
    // stay 10 points apart and clear of the value, which ends at 220.
    if (key == "手机") addContactButton(kTextTag, "homePage_c.png", width - 60, cellHeigh, text);
    if (key == "手机" || key == "家庭电话")
      addContactButton(kCallTag, "homePage_b.png", width - 25, cellHeigh, text);
    if (key == "邮箱") addContactButton(kMailTag, "homePage_a.png", width - 25, cellHeigh, text);
    return;
  }

  if (!cellKeyL_) {
    cellKeyL_ = std::make_shared<platform::ui::Label>(Rect(20, 0, 70, h));
    addSubview(cellKeyL_);
  }
  cellKeyL_->setBackgroundColor(platform::ui::Color::clearColor());
  cellKeyL_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  cellKeyL_->setFont(platform::ui::Font::systemFont(15));
  cellKeyL_->setText(key);
  // This row only leads on to something else: it shows the arrow, leaves the value label empty and
  // returns before the value is laid out.
  if (key == "已购产品") {
    if (!arrorwImgV_) {
      arrorwImgV_ = std::make_shared<platform::ui::ImageView>(
          platform::ui::Image::named("homePage_rightArrow.png"));
      arrorwImgV_->setFrame(Rect(width - 15, 0, 10, 13));
      // Only the vertical centre changes; the horizontal one is read back from the frame just set.
      arrorwImgV_->setCenter(platform::ui::Point(arrorwImgV_->center().x, h / 2));
    }
    // Added on every fill, since the cleaning step above takes the arrow off each time.
    addSubview(arrorwImgV_);
    needShowBuys_ = true;
    return;
  }
  const Rect k = cellKeyL_->frame();
  // The value begins at 20 + 70 = 90 and stops 10 points before the right edge, which makes it 220
  // points wide on a 320-point screen.
  const double left = k.x() + k.width();
  if (!cellValueL_) {
    cellValueL_ = std::make_shared<platform::ui::Label>(Rect(left, 0, width - left - 10, h));
    addSubview(cellValueL_);
  }
  // Set again for a reused label too, so it follows the current screen width and row height.
  cellValueL_->setFrame(Rect(left, 0, width - left - 10, h));
  cellValueL_->setBackgroundColor(platform::ui::Color::clearColor());
  cellValueL_->setTextColor(Color_Process::colorWithHexString("#555555"));
  cellValueL_->setTextAlignment(platform::ui::TextAlignment::Right);
  cellValueL_->setNumberOfLines(0);
  cellValueL_->setFont(platform::ui::Font::systemFont(15));
  cellValueL_->setTag(kValueTag);
  // Without this, a cell that once showed "已购产品" would stay selectable when reused for another
  // row.
  needShowBuys_ = false;
  std::string shown = text;
  // "M" and "F" are translated, and any other value is shown as it came.
  if (key == "性别") shown = text == "M" ? "男" : text == "F" ? "女" : text;
  // The value here is a code to be turned into a name; when there is no name for it, the row shows
  // an empty value.
  if (key == "证件类型") shown = CertificatesClass::returnCertiNameWith(text).value_or("");
  cellValueL_->setText(shown);
}

// Does nothing for a sender that is not a QRN_Button or has no value, as with a "手机" row whose
// number is empty. contactAddress builds the address from tag and value, and nothing is opened if
// it returns none.
void Revision_DecustomerCell::unicomOutSide(platform::ui::Control& sender) {
  auto* button = dynamic_cast<QRN_Button*>(&sender);
  if (!button || !button->incidentalValue() || button->incidentalValue()->empty()) return;
  auto address = contactAddress(static_cast<int>(button->tag()), *button->incidentalValue());
  if (address) platform::ui::Application::shared().openURL(*address);
}

// Wires the table to itself through weak pointers, which is possible only after make_shared has
// given it an owner. isBasic is set here too, before any row is asked for.
std::shared_ptr<Revision_DeCustomerT> Revision_DeCustomerT::make(const Rect& frame, bool isBasic) {
  auto table = std::make_shared<Revision_DeCustomerT>(frame, platform::ui::TableViewStyle::Plain);
  table->isBasic = isBasic;
  table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(table));
  table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(table));
  table->setShowsHorizontalScrollIndicator(false);
  table->setShowsVerticalScrollIndicator(false);
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  return table;
}

// Measures with the label's own text and font, so both must be set before the call.
double Revision_DeCustomerT::needWidthFor(const platform::ui::Label& label) {
  return platform::ui::measureText(label.text(), label.font(), 10000, 1).width;
}

int Revision_DeCustomerT::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(listDataArr.size());
}

std::optional<double> Revision_DeCustomerT::heightForRowAtIndexPath(TableView&, const IndexPath&) {
  return kRowHeight;
}

// Uses the same hasHeader test as viewForHeaderInSection, so that height and view agree.
std::optional<double> Revision_DeCustomerT::heightForHeaderInSection(TableView&, int) {
  return hasHeader() ? kRowHeight : 0.0;
}

platform::ui::ViewPtr Revision_DeCustomerT::viewForHeaderInSection(TableView&, int) {
  if (!hasHeader()) return nullptr;
  auto header = std::make_shared<platform::ui::View>(Rect(0, 0, screenWidth(), kRowHeight));
  header->setBackgroundColor(platform::ui::Color::clearColor());
  auto name = std::make_shared<platform::ui::Label>(Rect(10, 0, 0, kRowHeight));
  // The name is read without a check of its own, so hasHeader must be true only when customer_Name
  // holds a value.
  name->setText(*customer_Name);
  name->setTextColor(Color_Process::colorWithHexString("#333333"));
  name->setFont(platform::ui::Font::named("Helvetica-Bold", 17));
  // Comes after the text and font, on which the width depends; the title below is placed by this
  // frame. A name 34 points wide puts the title at 10 + 34 + 5 = 49.
  name->setFrame(Rect(10, 0, needWidthFor(*name), kRowHeight));
  name->setOutletName("customerName");
  header->addSubview(name);
  auto title = std::make_shared<platform::ui::Label>(
      Rect(name->frame().x() + name->frame().width() + 5, 0, 100, kRowHeight));
  // Any gender other than "F" or "M" leaves the title empty.
  title->setText(customer_Gender == "F" ? "女士" : customer_Gender == "M" ? "先生" : "");
  title->setTextAlignment(platform::ui::TextAlignment::Left);
  title->setTextColor(Color_Process::colorWithHexString("#888888"));
  title->setFont(platform::ui::Font::named("Helvetica-Bold", 15));
  title->setOutletName("customerTitle");
  header->addSubview(title);
  return header;
}

platform::ui::TableViewCellPtr Revision_DeCustomerT::cellForRowAtIndexPath(TableView& table,
                                                                           const IndexPath& path) {
  static constexpr const char* kIdentifier = "u3tqw3224343";
  auto cell =
      std::dynamic_pointer_cast<Revision_DecustomerCell>(table.dequeueReusableCell(kIdentifier));
  if (!cell) {
    cell = std::make_shared<Revision_DecustomerCell>(platform::ui::TableViewCellStyle::Default,
                                                     kIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  if (path.row >= 0 && path.row < static_cast<int>(listDataArr.size())) {
    const auto& [label, value] = listDataArr[path.row];
    cell->fillInfoWith(label, value, static_cast<float>(kRowHeight), isBasic);
  }
  cell->addLineImg(true, static_cast<float>(kRowHeight));
  return cell;
}

// Returning nullopt refuses the selection, so ordinary detail rows do not react to a tap. The
// answer comes from the cell's needShowBuys, which fillInfoWith set, and not from the data.
std::optional<IndexPath> Revision_DeCustomerT::willSelectRowAtIndexPath(TableView& table,
                                                                        const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<Revision_DecustomerCell>(table.cellForRowAtIndexPath(path));
  if (!cell || !cell->needShowBuys()) return std::nullopt;
  return path;
}

// Tests the cell again instead of relying on willSelectRowAtIndexPath, then hands the cell itself
// to the delegate if that still exists.
void Revision_DeCustomerT::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<Revision_DecustomerCell>(table.cellForRowAtIndexPath(path));
  if (!cell || !cell->needShowBuys()) return;
  if (auto delegate = deCustomerT_Delegate.lock())
    delegate->didRevision_DeCustomerTCellSelected(*cell);
}
