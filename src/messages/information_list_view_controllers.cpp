#include "messages/information_list_view_controllers.h"

#include "kit/color_process.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;
using service::member;
using service::textValue;

void InformationListScreen::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle(categoryTitle());
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  const Rect screen = platform::ui::Screen::main().bounds();
  tableV_ = std::make_shared<platform::ui::TableView>(
      Rect(0, 10, screen.width(), screen.height() - 74), platform::ui::TableViewStyle::Plain);
  tableV_->setBackgroundColor(platform::ui::Color::clearColor());
  tableV_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableV_->setDataSource(sharedAs<InformationListScreen>());
  tableV_->setDelegate(sharedAs<InformationListScreen>());
  view()->addSubview(tableV_);
  refreshControl_ = RefreshControl::make(tableV_, sharedAs<InformationListScreen>());
  pageNo_ = 1;
  resouceArr_ = nlohmann::json::array();
  netWork();
}

void InformationListScreen::netWork() {
  SharedInstance::sharedInstance().setNetTip(NetActivity::initWithText(kLoadingText));
  auto& layer = NetWorkSharedInstance::sharedInstance();
  const size_t pending = layer.pendingRequestCount();
  std::weak_ptr<InformationListScreen> weak = sharedAs<InformationListScreen>();
  layer.networkWithRequestUrlStr(
      mainRequestUrl(), "5087", true, true,
      {{"type", typeText()}, {"pageNo", std::to_string(pageNo_)}},
      [weak](const nlohmann::json& result, bool ok) {
        auto self = weak.lock();
        if (!self) return;
        if (ok) {
          self->takeAnswer(result);
        } else if (self->pageNo_ == 1) {
          self->noDataView()->setHidden(false);
        }
        self->returnControl();
      },
      [weak](const std::string&, bool) {
        auto self = weak.lock();
        if (!self) return;
        self->returnControl();
        auto alert = std::make_shared<platform::ui::AlertView>(
            "", "网络异常", std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
        alert->show();
        if (self->pageNo_ == 1) self->noDataView()->setHidden(false);
      },
      // The layer may refuse to send or pass on no answer: the pull-up
      // state ends all the same.
      [weak] {
        if (auto self = weak.lock()) self->returnControl();
      });
  // Refused before sending (no network, no token): nothing will answer.
  if (layer.pendingRequestCount() <= pending) returnControl();
}

void InformationListScreen::takeAnswer(const nlohmann::json& result) {
  const auto& items = member(result, itemMember());
  if (items.is_array())
    for (const auto& item : items) resouceArr_.push_back(item);
  tableV_->reloadData();
  if (resouceArr_.empty()) {
    noDataView()->setHidden(false);
    return;
  }
  const int64_t total = service::integerValue(member(result, "totalCount"));
  if (static_cast<int64_t>(resouceArr_.size()) >= total) {
    refreshControl_->setBottomEnabled(false);
  } else {
    ++pageNo_;
    refreshControl_->setBottomEnabled(true);
  }
}

void InformationListScreen::returnControl() {
  if (!refreshControl_) return;
  if (refreshControl_->refreshingDirection() == 1)
    refreshControl_->finishRefreshingDirection(0);
  else if (refreshControl_->refreshingDirection() == 2)
    refreshControl_->finishRefreshingDirection(1);
}

void InformationListScreen::refreshControlDidEngageRefreshDirection(RefreshControl&, int) {
  netWork();
}

int InformationListScreen::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(resouceArr_.size());
}

// ---- News

std::string MyInformationListViewController::titleOfCategory(int64_t type) {
  switch (type) {
    case 50:
      return "开门红资讯";
    case 51:
      return "主题开拓资讯";
    case 52:
      return "健康";
    case 53:
      return "理财";
    case 54:
      return "养老/子女教育";
    case 55:
      return "产品资讯";
    default:
      return "";
  }
}

std::optional<double> MyInformationListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return 85.0;
}

platform::ui::TableViewCellPtr MyInformationListViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell("Cell");
  if (!cell)
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Subtitle,
                                                         "Cell");
  const auto& item = resouceArr().at(static_cast<size_t>(path.row));
  cell->textLabel()->setText(textValue(member(item, "title")));
  cell->detailTextLabel()->setText(textValue(member(item, "releaseTime")));
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  return cell;
}

// ---- Greeting cards

std::string MyGreetingCardListViewController::titleOfCategory(const std::string& type) {
  if (type == "01") return "生日贺卡";
  if (type == "02") return "节日贺卡";
  if (type == "03") return "问候贺卡";
  return "";
}

std::optional<double> MyGreetingCardListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return 205.0;
}

std::optional<double> MyGreetingCardListViewController::heightForHeaderInSection(
    platform::ui::TableView&, int) {
  return 0.0;
}

platform::ui::TableViewCellPtr MyGreetingCardListViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell("Cell");
  if (!cell) {
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                         "Cell");
    const double w = platform::ui::Screen::main().bounds().width();
    auto picture = std::make_shared<platform::ui::ImageView>(Rect(10, 10, w - 20, 160));
    picture->setTag(1);
    cell->contentView()->addSubview(picture);
    auto title = std::make_shared<platform::ui::Label>(Rect(10, 175, w - 20, 20));
    title->setTag(2);
    title->setFont(platform::ui::Font::systemFont(15));
    cell->contentView()->addSubview(title);
  }
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(platform::ui::Color::clearColor());
  const auto& card = resouceArr().at(static_cast<size_t>(path.row));
  if (auto title = std::dynamic_pointer_cast<platform::ui::Label>(cell->viewWithTag(2)))
    title->setText(textValue(member(card, "title")));
  if (auto picture = std::dynamic_pointer_cast<platform::ui::ImageView>(cell->viewWithTag(1)))
    NetWorkSharedInstance::sharedInstance().fetchPictureForView(
        picture, platform::ui::Image::named("homePage_heka.png"),
        textValue(member(card, "picList")));
  return cell;
}
