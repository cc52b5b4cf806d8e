#include "policy/hui_fang_result_view_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/ui/screen.h"
#include "policy/hui_fang_result_table_view_cell.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_support.h"
#include "policy/inquiry_views.h"
#include "policy/yu_yue_hui_fang_view.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

void HuiFangResultViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("回访结果查询");
  buildInterface();
  auto& root = *view();
  searchImageV_->setImage(inquiry::stretchable("客户服务_查询", 22, 15));
  searchBtn_->setTitleColor(Color_Process::colorWithHexString("d46d19"));
  lineImageV_->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  inquiry::tintLabels(root, 1, 4, "897e72");
  inquiry::tintLabels(root, 21, 24, "282f24");
  inquiry::tintLabels(root, 31, 31, "d46d19");
  inquiry::tintLabels(root, 41, 41, "897e72");
  searchTF_->setDelegate(sharedAs<HuiFangResultViewController>());

  const auto screen = platform::ui::Screen::main().bounds();
  tableV_ = std::make_shared<platform::ui::TableView>(Rect(0, 40, screen.width(), listHeight()),
                                                      platform::ui::TableViewStyle::Plain);
  tableV_->setOutletName("tableV");
  tableV_->setDelegate(sharedAs<HuiFangResultViewController>());
  tableV_->setDataSource(sharedAs<HuiFangResultViewController>());
  // The results are read in place: a tap on a row does nothing.
  tableV_->setAllowsSelection(false);
  tableV_->setBackgroundColor(platform::ui::Color::clearColor());
  tableV_->setBackgroundView(nullptr);
  tableV_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  root.addSubview(tableV_);
  // The search bar above and the notes below stay in sight over a failure.
  kit::failureState(*this).setFrame(tableV_->frame());
}

// The interface file: the framed search field with its button and a rule
// at the top; under the list, what the states mean.
void HuiFangResultViewController::buildInterface() {
  using inquiry::addLabel;
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  auto& root = *view();
  searchImageV_ = inquiry::addImage(root, Rect(10, 4, w - 90, 32), 0);
  searchImageV_->setOutletName("searchImageV");
  searchTF_ =
      inquiry::addField(root, Rect(36, 4, w - 126, 32), "searchTF", "请输入保单号或者投保人姓名");
  searchBtn_ = inquiry::addButton(root, Rect(w - 75, 4, 65, 32), 0, "查询", "searchBtn");
  searchTF_->setSearchButton(searchBtn_);  // Return searches as "查询" does
  searchBtn_->addTarget(sharedAs<HuiFangResultViewController>(),
                        &HuiFangResultViewController::onSearchBtn,
                        platform::ui::kControlEventTouchUpInside);
  lineImageV_ = inquiry::addRule(root, Rect(0, 39, w, 1), 0);
  lineImageV_->setOutletName("lineImageV");

  // The notes fill the room under the table at a 15-point pitch, so that
  // their last line ends on the screen.
  constexpr double kPitch = 15;
  const double y = 40 + listHeight() + 1;
  addLabel(root, Rect(10, y, w - 20, kPitch), {"温馨提示", 31, "", "", 12});
  const double half = w / 2;
  static const char* const kCaptions[] = {"回访成功:", "回访不成功:", "待回访:", "预约回访:"};
  static const char* const kNotes[] = {"客户已确认", "可预约回访", "三个工作日内", "09:00-20:30"};
  for (int i = 0; i < 4; ++i) {
    const double x = 10 + (i % 2) * half;
    const double rowY = y + kPitch + (i / 2) * kPitch;
    addLabel(root, Rect(x, rowY, 70, kPitch), {kCaptions[i], 1 + i, "", "", 12});
    addLabel(root, Rect(x + 70, rowY, half - 80, kPitch), {kNotes[i], 21 + i, "", "", 12});
  }
  addLabel(root, Rect(10, y + 3 * kPitch, w - 20, kPitch),
           {"以上结果以公司回访系统为准", 41, "", "", 11});
}

// The list reaches down to the notes at the foot of the screen at every
// height (a list 265 points shorter than the screen would leave its third
// row under the notes on a 480-point screen, with empty room below them).
double HuiFangResultViewController::listHeight() {
  return platform::ui::Screen::main().bounds().height() - 168;
}

void HuiFangResultViewController::onSearchBtn(platform::ui::Control&) {
  searchTF_->resignFirstResponder();
  if (SharedInstance::isEmptyOrNull(searchTF_->text()))
    return kit::showAlert("请填写保单号或者姓名");
  netWork();
}

void HuiFangResultViewController::netWork() {
  // The results are this answer: when none comes (refused, failed, an error
  // code) the list empties and the failure state under the search bar says
  // why and asks again for the same text.
  auto came = std::make_shared<bool>(false);
  requests_.send(service::codes::kReturnVisitResults, {{"inputStr", searchTF_->text()}},
                 inquiry::screenOptions(),
                 {.success =
                      [this, came](const nlohmann::json& result) {
                        *came = true;
                        answered(result);
                      },
                  .refusal = [](const nlohmann::json&) {},
                  .ending =
                      [this, came] {
                        if (!*came) showNothing();
                      }});
}

void HuiFangResultViewController::answered(const nlohmann::json& result) {
  const auto& list = service::member(result, "resultList");
  resouceArr_ = list.is_array() ? list : nlohmann::json::array();
  tableV_->reloadData();
  showNoData(resouceArr_.empty());
}

// An earlier search's rows do not stay under the no-data picture.
void HuiFangResultViewController::showNothing() {
  resouceArr_ = nlohmann::json::array();
  tableV_->reloadData();
  showNoData(true);
}

bool HuiFangResultViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void HuiFangResultViewController::touchesBegan(const platform::ui::TouchList&,
                                               const platform::ui::Event&) {
  searchTF_->resignFirstResponder();
}

int HuiFangResultViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(resouceArr_.size());
}

std::optional<double> HuiFangResultViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return HuiFangResultTableViewCell::kHeight;
}

platform::ui::TableViewCellPtr HuiFangResultViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<HuiFangResultTableViewCell>(
      table.dequeueReusableCell(HuiFangResultTableViewCell::kIdentifier));
  if (!cell) {
    cell = HuiFangResultTableViewCell::fromInterfaceFile();
    // One recogniser per link, made with the cell: reuse adds none.
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(sharedAs<HuiFangResultViewController>(), &HuiFangResultViewController::onTapGR);
    cell->yuYueL()->addGestureRecognizer(tap);
  }
  const auto& row = resouceArr_[static_cast<size_t>(path.row)];
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto& content = *cell->contentView();
  inquiry::tintDirectLabels(content, "878b80");
  cell->yuYueL()->setTag(path.row + 1);
  cell->yuYueL()->setTextColor(Color_Process::colorWithHexString("d66c0e"));
  inquiry::paintViews(content, 101, 101, "cccccc");
  policy_binding::bindLabels(content, row);
  cell->yuYueL()->setHidden(service::textValue(service::member(row, "state")) != kFailedState);
  return cell;
}

void HuiFangResultViewController::onTapGR(platform::ui::GestureRecognizer& recognizer) {
  auto link = recognizer.view();
  if (!link) return;
  const auto row = static_cast<size_t>(link->tag() - 1);
  if (row >= resouceArr_.size()) return;
  const auto& result = resouceArr_[row];
  auto popup = YuYueHuiFangView::loadViewFormNib("YuYueHuiFangView");
  popup->initlizeControls();
  popup->setNumber(service::textValue(service::member(result, "policyCode")));
  popup->setName(service::textValue(service::member(result, "holderName")));
  popup->show();
}
