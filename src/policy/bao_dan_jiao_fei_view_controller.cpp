/*
 * Shows one policy's payment fields, its masked bank account and a table of past payments, and can
 * look up another policy from its search bar. viewDidLoad() builds the views, adjusts them to the
 * screen, creates the history table and then fills everything through onResouce(). The first
 * answer and later search answers both go through show(), which binds labels by member name and
 * replaces resouceArr_, the array the table's row methods read. buildInterface() gives out the
 * tags by which the tinting calls find their labels.
 */
#include "policy/bao_dan_jiao_fei_view_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/weak_action.h"
#include "platform/foundation/text_pieces.h"
#include "platform/ui/screen.h"
#include "policy/bao_dan_jiao_fei_table_view_cell.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_views.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

constexpr double kPaymentRowHeight = 22;
constexpr double kBoxWidth = 300;
constexpr double kBoxHeight = 215;
constexpr double kSmallScreenHeight = 480;
// The history box shows three and a half rows (two and a half on a 480
// point screen): the cut row says there are more periods below, and the
// table ends short of the box's rounded foot.
constexpr double kHistoryRowsShown = 3.5;
constexpr double kSmallHistoryRowsShown = 2.5;

// The number of characters (not bytes) of a UTF-8 text, and the byte
// offset where its last n characters begin.
size_t offsetOfLastCharacters(const std::string& text, size_t n) {
  return platform::utf8TailStart(text, n);
}

}  // namespace

// Puts six asterisks before the last four characters, whatever the full length: 1234567890 becomes
// ******7890. Counting characters keeps the cut from falling inside a multi-byte one.
std::string BaoDanJiaoFeiViewController::maskedAccount(const std::string& account) {
  return "******" + account.substr(offsetOfLastCharacters(account, 4));
}

void BaoDanJiaoFeiViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("保单缴费明细");
  buildInterface();
  const auto screen = platform::ui::Screen::main().bounds();
  const bool small = screen.height() == kSmallScreenHeight;
  lineImageV_->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  inquiry::tintLabels(*resouceV_, 1, 8, "897e72");
  inquiry::tintLabels(*resouceV_, 21, 28, "282f24");
  reminderImageV_->setBackgroundColor(Color_Process::colorWithHexString("897e72"));
  topImageV_->setImage(inquiry::stretchable("历史应缴日期背景", 18, 20));
  if (small) {
    auto frame = bottomImageV_->frame();
    bottomImageV_->setFrame(Rect(frame.x(), reminderImageV_->frame().y() + 30, frame.width(), 160));
  }
  bottomImageV_->setImage(inquiry::stretchable("历史缴费明细白色圆角背景", 21, 20));
  auto top = topV_.lock();
  // The heading strip and the box are siblings of equal width, so both move to the same centre: on
  // a 375-point wide screen they start at 37.5 instead of 10.
  for (const auto& view : {top, std::static_pointer_cast<platform::ui::View>(bottomImageV_)}) {
    if (!view) continue;
    view->setCenter({screen.width() / 2, view->center().y});
  }
  // The marker goes to the box's left edge and the reminder follows it at
  // the gap they were laid out with, so the marker never covers its text.
  if (auto reminder = reminderL_.lock(); reminder && top) {
    // The gap is read before the marker moves. It is 25 - 15 = 10 as built, so on a 375-point wide
    // screen the marker goes to 37.5 and the reminder to 47.5.
    const double gap = reminder->frame().x() - reminderImageV_->frame().x();
    auto marker = reminderImageV_->frame();
    marker.origin.x = top->frame().x();
    reminderImageV_->setFrame(marker);
    auto frame = reminder->frame();
    frame.origin.x = marker.x() + gap;
    reminder->setFrame(frame);
  }
  if (top) inquiry::tintLabels(*top, 31, 34, "d46d19");

  // 45 * 3.5 = 157.5 points, which from the table's top at 40 reaches 197.5 of the box's 215; on
  // the small screen 45 * 2.5 = 112.5 reaches 152.5 of 160.
  const double tableHeight =
      BaoDanJiaoFeiTableViewCell::kHeight * (small ? kSmallHistoryRowsShown : kHistoryRowsShown);
  tableV_ = std::make_shared<platform::ui::TableView>(Rect(1, 40, 298, tableHeight),
                                                      platform::ui::TableViewStyle::Plain);
  tableV_->setOutletName("tableV");
  auto self = sharedAs<BaoDanJiaoFeiViewController>();
  tableV_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableV_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  // The payments are read in place: a tap on a row does nothing.
  tableV_->setAllowsSelection(false);
  tableV_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableV_->setBackgroundColor(platform::ui::Color::clearColor());
  tableV_->setBackgroundView(nullptr);
  bottomImageV_->setUserInteractionEnabled(true);
  bottomImageV_->addSubview(tableV_);
  for (double x : {74.5, 149.0, 223.5}) {
    // The column rules are children of the box, not of the table, so they stay put while the rows
    // scroll.
    auto rule = std::make_shared<platform::ui::ImageView>(Rect(x, 40, 0.5, tableHeight));
    rule->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
    bottomImageV_->addSubview(rule);
  }
  searchTF_->setDelegate(self);

  if (isSingle_) {
    searchTF_->setText(
        policy_binding::boundText(policy_binding::memberOf(*parameterDic_, "policyCode")));
  } else {
    searchV_->setHidden(true);
    // buildInterface() laid the panel below the search bar; with the bar hidden it moves up to the
    // top.
    resouceV_->setFrame(Rect(0, 0, screen.width(), screen.height()));
  }
  // This comes last because show() writes to numberL_ and reloads tableV_, which must exist by
  // now.
  onResouce();
}

// The interface file's layout: the search bar, then the panel with the
// policy's fields, the account and, under a rule, the history box.
void BaoDanJiaoFeiViewController::buildInterface() {
  using inquiry::addLabel;
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  auto& root = *view();
  auto bar = inquiry::addSearchBar(root, "请输入保单号");
  searchV_ = bar.view;
  searchImageV_ = bar.frame;
  searchTF_ = bar.field;
  searchBtn_ = bar.button;
  searchBtn_->addAction(platform::ui::kControlEventTouchUpInside,
                        weakAction(sharedAs<BaoDanJiaoFeiViewController>(),
                                   &BaoDanJiaoFeiViewController::onSearchBtn));

  resouceV_ = std::make_shared<platform::ui::View>(
      Rect(0, inquiry::SearchBar::kHeight, w, screen.height() - 64 - inquiry::SearchBar::kHeight));
  resouceV_->setOutletName("resouceV");
  root.addSubview(resouceV_);
  constexpr std::pair<const char*, const char*> kRows[] = {
      {"保单号", "policyCode"},    {"投保人", "holderName"}, {"被保险人", "insuredName"},
      {"险种名称", "productName"}, {"应缴保费", "prem"},     {"缴费方式", "payMode"},
      {"应缴日期", "payDueDate"},  {"开户银行", "bankName"}};
  // Eight rows of 22 from 5 put the account row at 181, the line at 206, the marker at 214 and the
  // box at 236.
  double y = 5;
  int64_t tag = 1;
  for (const auto& [caption, member] : kRows) {
    addLabel(*resouceV_, Rect(15, y, 80, kPaymentRowHeight), {caption, tag});
    // A value's tag is its caption's plus 20, giving 1 to 8 and 21 to 28, the ranges viewDidLoad()
    // tints. Another row here would need those ranges widened and the account row's tags 9 and 29
    // moved.
    addLabel(*resouceV_, Rect(100, y, w - 115, kPaymentRowHeight), {"", tag + 20, member});
    y += kPaymentRowHeight;
    ++tag;
  }
  addLabel(*resouceV_, Rect(15, y, 80, kPaymentRowHeight), {"银行账号", 9});
  // The member name is left empty because show() writes this label itself, with the account
  // masked.
  numberL_ =
      addLabel(*resouceV_, Rect(100, y, w - 115, kPaymentRowHeight), {"", 29, "", "numberL"});
  y += kPaymentRowHeight + 3;
  lineImageV_ = inquiry::addImage(*resouceV_, Rect(15, y, w - 30, 0.5), 0);
  reminderImageV_ = inquiry::addImage(*resouceV_, Rect(15, y + 8, 4, 16), 0);
  auto reminder =
      addLabel(*resouceV_, Rect(25, y + 6, 200, 20), {"历史缴费明细", 0, "", "reminderL"});
  reminderL_ = reminder;
  const double boxTop = y + 30;
  bottomImageV_ = inquiry::addImage(*resouceV_, Rect(10, boxTop, kBoxWidth, kBoxHeight), 0);
  bottomImageV_->setOutletName("bottomImageV");
  auto top = std::make_shared<platform::ui::View>(Rect(10, boxTop, kBoxWidth, 40));
  top->setOutletName("topV");
  resouceV_->addSubview(top);
  // Held weakly, like reminderL_: the panel's view tree keeps the strip alive, so users must lock
  // it and check for null.
  topV_ = top;
  topImageV_ = inquiry::addImage(*top, Rect(0, 0, kBoxWidth, 40), 0);
  constexpr const char* kHeadings[] = {"期次", "应缴日期", "实缴日期", "实缴金额"};
  for (int i = 0; i < 4; ++i)
    addLabel(*top, Rect(74.5 * i, 0, 74, 40),
             {kHeadings[i], 31 + i, "", "", 13, platform::ui::TextAlignment::Center});
}

void BaoDanJiaoFeiViewController::onResouce() {
  show(resouceDic_, false);
}

// Fills the panel from an answer without storing it in resouceDic_, so a later onResouce() would
// show the one set there again. With search true an empty account clears the label, or the
// previous policy's number would stay.
void BaoDanJiaoFeiViewController::show(const nlohmann::json& answer, bool search) {
  policy_binding::bindLabels(*resouceV_, answer);
  const auto& account = policy_binding::memberOf(answer, "bankAccount");
  const std::string text = policy_binding::boundText(account);
  if (!text.empty())
    numberL_->setText(maskedAccount(text));
  else if (search)
    numberL_->setText("");
  const auto& list = policy_binding::memberOf(answer, "list");
  // Anything but an array becomes an empty one, so the table gets no rows. The reload must follow,
  // as the row count may have changed.
  resouceArr_ = list.is_array() ? list : nlohmann::json::array();
  tableV_->reloadData();
}

void BaoDanJiaoFeiViewController::onSearchBtn(platform::ui::Control&) {
  searchTF_->resignFirstResponder();
  if (SharedInstance::isEmptyOrNull(searchTF_->text())) return kit::showAlert("请填写保单号");
  netWork();
}

void BaoDanJiaoFeiViewController::netWork() {
  requests_.send(service::codes::kPaymentDetail, {{"policyCode", searchTF_->text()}},
                 inquiry::requestOptions(),
                 {.success =
                      [this](const nlohmann::json& result) {
                        // An answer with any other code is dropped, and the policy shown before
                        // stays.
                        if (policy_binding::codeIs200(result)) show(result, true);
                      },
                  .refusal = inquiry::showRefusal});
}

bool BaoDanJiaoFeiViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void BaoDanJiaoFeiViewController::touchesBegan(const platform::ui::TouchList&,
                                               const platform::ui::Event&) {
  searchTF_->resignFirstResponder();
}

int BaoDanJiaoFeiViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(resouceArr_.size());
}

platform::ui::TableViewCellPtr BaoDanJiaoFeiViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell(BaoDanJiaoFeiTableViewCell::kIdentifier);
  if (!cell) cell = BaoDanJiaoFeiTableViewCell::fromInterfaceFile();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto& content = *cell->contentView();
  // Tag 44, the amount, lies outside the tinted range and keeps the colour it has.
  inquiry::tintLabels(content, 41, 43, "878b80");
  inquiry::paintViews(content, 51, 51, "cccccc");
  // The row is in range because the count comes from the same array, which show() replaces just
  // before it reloads the table.
  policy_binding::bindLabels(content, resouceArr_[static_cast<size_t>(path.row)]);
  return cell;
}

std::optional<double> BaoDanJiaoFeiViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  // viewDidLoad() sizes the table from the same constant; another height here would spoil the half
  // row it leaves showing.
  return BaoDanJiaoFeiTableViewCell::kHeight;
}
