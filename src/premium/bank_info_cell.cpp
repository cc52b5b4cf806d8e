/*
 * Draws one bank account as a table row: logo, bank name, optional limit, masked number and a
 * select button. make builds the subviews once, and fillInfoWith then sets the content and the
 * frames that depend on it for each record. contentHeight works out the row height without a cell,
 * so its figures must agree with the layout in build and fillInfoWith.
 */
#include "premium/bank_info_cell.h"

#include <map>

#include "kit/calendar_counting.h"
#include "kit/color_process.h"
#include "platform/foundation/text_pieces.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"

using platform::ui::Rect;

namespace {

// The last n characters of a UTF-8 text.
std::string lastCharacters(const std::string& text, size_t n) {
  // Cuts at a character start, so a multi-byte character is not split.
  return text.substr(platform::utf8TailStart(text, n));
}

}  // namespace

BankInfoCell::BankInfoCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, reuseIdentifier) {}

// Building is a separate step because build hands the button a shared pointer to the cell, which
// needs the cell to be owned already. A cell made by the constructor alone has no subviews.
std::shared_ptr<BankInfoCell> BankInfoCell::make(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<BankInfoCell>(reuseIdentifier);
  cell->build();
  return cell;
}

void BankInfoCell::build() {
  const double W = platform::ui::Screen::main().bounds().width();
  const auto grey = Color_Process::colorWithHexString("#888888");
  bank_Logo_ = std::make_shared<platform::ui::ImageView>(Rect(25, 2, 45, 30));
  addSubview(bank_Logo_);
  bank_NameLabel_ = std::make_shared<platform::ui::Label>(Rect(70, 0, W - 90, 25));
  // Lines the name up with the logo's middle, y = 2 + 15 = 17. This fixes the lower edge that
  // kNameBottom repeats.
  bank_NameLabel_->setCenter({bank_NameLabel_->center().x, bank_Logo_->center().y});
  bank_NameLabel_->setFont(platform::ui::Font::systemFont(18));
  bank_NameLabel_->setTextColor(Color_Process::colorWithHexString("#777d6f"));
  bank_NameLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  addSubview(bank_NameLabel_);
  // This label and the limit label start with empty frames; fillInfoWith places them once the
  // limit's height is known.
  bank_AccountLabel_ = std::make_shared<platform::ui::Label>(Rect());
  bank_AccountLabel_->setFont(platform::ui::Font::systemFont(16));
  bank_AccountLabel_->setTextColor(grey);
  bank_AccountLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  addSubview(bank_AccountLabel_);
  bank_LimitedLabel_ = std::make_shared<platform::ui::Label>(Rect());
  bank_LimitedLabel_->setFont(platform::ui::Font::systemFont(15));
  bank_LimitedLabel_->setNumberOfLines(0);
  bank_LimitedLabel_->setTextColor(grey);
  bank_LimitedLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  addSubview(bank_LimitedLabel_);
  bank_SelectBut_ = std::make_shared<platform::ui::Button>(Rect(0, 0, 18, 18));
  bank_SelectBut_->setBackgroundImage(platform::ui::Image::named("homePage_selecet.png"));
  bank_SelectBut_->setBackgroundImage(platform::ui::Image::named("homePage_unselect.png"),
                                      platform::ui::kControlStateSelected);
  bank_SelectBut_->setOutletName("bank_SelectBut");
  bank_SelectBut_->addTarget(sharedAs<BankInfoCell>(), &BankInfoCell::selectedPressed,
                             platform::ui::kControlEventTouchUpInside);
  addSubview(bank_SelectBut_);
  setBackgroundColor(platform::ui::Color::clearColor());
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
}

// A code not in the table gives "", which fillInfoWith turns into no picture.
std::string BankInfoCell::bankLogoName(const std::string& code) {
  static const std::map<std::string, std::string> logos = {
      {"1002", "gongshang.png"}, {"1003", "nongye.png"},   {"1004", "zhongguo.png"},
      {"1005", "jianshe.png"},   {"2001", "youzheng.png"}, {"1014", "zhaoshang.png"},
      {"1009", "guangda.png"},   {"1015", "guangfa.png"}};
  auto it = logos.find(code);
  return it == logos.end() ? "" : it->second;
}

// Needs at least five characters, so at least one is always hidden; a shorter number gives "".
// "6222021234" becomes "**** **** **** 1234".
std::string BankInfoCell::maskedAccount(const std::string& account) {
  if (CalendarCounting::textLength(account) < 5) return "";
  return "**** **** **** " + lastCharacters(account, 4);
}

// A single space counts as no limit, as do a missing and an empty text.
bool BankInfoCell::showsLimit(const std::optional<std::string>& limit) {
  return limit && !limit->empty() && *limit != " ";
}

namespace {

// The name label's lower edge as build places it: centre 17 plus half of its height 25 gives 29.5.
// Change it together with the logo or name frame.
constexpr double kNameBottom = 29.5;

std::string limitText(const std::optional<std::string>& limit) {
  return limit && !limit->empty() ? "限额:" + *limit : "";
}

// The width W - 95 must stay equal to the limit label's in fillInfoWith (W - 20 - 70 - 5);
// otherwise the text would wrap differently from what was measured.
double limitHeight(const std::string& text) {
  const double W = platform::ui::Screen::main().bounds().width();
  return text.empty()
             ? 0
             : platform::ui::measureText(text, platform::ui::Font::systemFont(15), W - 95).height;
}

}  // namespace

// Adds up the stack below the name: the limit, a gap of 3 and the account line of 25. Without a
// limit that is 29.5 + 0 + 3 + 25 = 57.5.
double BankInfoCell::contentHeight(const BankModel& bank) {
  return kNameBottom + limitHeight(limitText(bank.bank_LimitedDesc)) + 3 + 25;
}

// A null record leaves the row as it was.
void BankInfoCell::fillInfoWith(const std::shared_ptr<BankModel>& bank) {
  if (!bank) return;
  const double W = platform::ui::Screen::main().bounds().width();
  const std::string logo = bankLogoName(bank->bank_CoreBankCode.value_or(""));
  // Set to null for an unknown bank, so a reused row does not keep the previous logo.
  bank_Logo_->setImage(logo.empty() ? nullptr : platform::ui::Image::named(logo));
  bank_NameLabel_->setText(bank->bank_Name.value_or(""));
  bank_AccountLabel_->setText(maskedAccount(bank->bank_Account.value_or("")));
  // From this record alone: a reused row drops the last one's limit.
  const auto& limit = bank->bank_LimitedDesc;
  bank_LimitedLabel_->setText(limitText(limit));
  bank_LimitedLabel_->setHidden(!showsLimit(limit));
  const Rect name = bank_NameLabel_->frame();
  const double width = W - 20 - 70 - 5;
  const double height = limitHeight(bank_LimitedLabel_->text());
  bank_LimitedLabel_->setFrame(Rect(name.x(), name.maxY(), width, height));
  const Rect limitFrame = bank_LimitedLabel_->frame();
  bank_AccountLabel_->setFrame(Rect(limitFrame.x(), limitFrame.maxY() + 3, limitFrame.width(), 25));
  // The button follows the middle of the limit label, so it moves down as the limit text grows.
  bank_SelectBut_->setCenter({16, limitFrame.center().y});
}

// The state is flipped before the delegate is called, so the delegate reads the new state from the
// button it is given.
void BankInfoCell::selectedPressed() {
  bank_SelectBut_->setSelected(!bank_SelectBut_->isSelected());
  if (auto delegate = delegate_.lock()) delegate->selectedButPressed(*bank_SelectBut_);
}
