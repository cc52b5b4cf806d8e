#include "messages/collect_view_controller.h"

#include "messages/collect_cell.h"
#include "messages/message_list_support.h"
#include "messages/message_row_heights.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"
#include "kit/bar_button_item_create.h"

using platform::ui::Rect;

void CollectViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  addClassView();
  addBottomView();
}

void CollectViewController::addClassView() {
  buildList();
}

void CollectViewController::addBottomView() {
  const Rect screen = platform::ui::Screen::main().bounds();
  auto image = platform::ui::Image::named("App_delete_collect");
  const double h = image ? image->size().height : 60;
  auto panel =
      std::make_shared<platform::ui::View>(Rect(0, screen.height() - 64 - h, screen.width(), h));
  panel->setHidden(true);
  auto remove = std::make_shared<platform::ui::Button>(Rect(0, 0, 320, h));
  remove->setImage(image);
  remove->setImage(image, platform::ui::kControlStateHighlighted);
  remove->setTag(kRemoveTag);
  std::weak_ptr<CollectViewController> weak = sharedAs<CollectViewController>();
  remove->addAction(platform::ui::kControlEventTouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->onclickeditCommit();
  });
  panel->addSubview(remove);
  view()->addSubview(panel);
  setBottomPanel(panel);
}

void CollectViewController::HttpRequest(UIViewClass& container) {
  auto& session = SharedInstance::sharedInstance();
  nlohmann::json body = {{"userId", session.userId().value_or("")},
                         {"pageNo", std::to_string(container.pageNo())}};
  if (container.oneRequest()) session.setNetTip(NetActivity::initWithText(kLoadingText, view()));
  std::weak_ptr<CollectViewController> weak = sharedAs<CollectViewController>();
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), "5037", true, true, std::move(body),
      [weak](const nlohmann::json& result, bool ok) {
        auto self = weak.lock();
        if (!self) return;
        if (!ok) {
          self->stepPageBack();  // silent
          return;
        }
        self->objResponse_ = self->appendPage(result);
      },
      [weak](const std::string&, bool) {
        // As for a refusal: the next pull-up asks for the page that failed.
        if (auto self = weak.lock()) self->stepPageBack();
      },
      announceCompletion());
}

double CollectViewController::messageRowHeight(const MessageVO& message) const {
  return message_rows::cardRowHeight(message.content.value_or(""),
                                     message_list::pictureCount(message));
}

platform::ui::TableViewCellPtr CollectViewController::messageCell(
    platform::ui::TableView& table, const std::string& identifier,
    const std::shared_ptr<MessageVO>& message) {
  auto cell = std::dynamic_pointer_cast<CollectCell>(table.dequeueReusableCell(identifier));
  if (!cell) {
    cell = std::make_shared<CollectCell>(identifier);
    PublicTableViewCell::getCornerRadiusView(*cell);
  }
  cell->setVoObj(message);
  cell->updateMessVo(message);
  cell->showSelectButtonObj(editBool());
  return cell;
}

void CollectViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                    const platform::ui::IndexPath& path) {
  if (!editBool() || !messageOfRow(path.row)) return;
  if (auto cell = std::dynamic_pointer_cast<CollectCell>(table.cellForRowAtIndexPath(path)))
    cell->onclickselect();
}

void CollectViewController::onclickeditCommit() {
  if (getSelectMessageIds().empty()) {
    message_list::showAlert("请选择数据");
    return;
  }
  deleteAndCollect(kRemoveTag);
}

void CollectViewController::deleteAndCollect(int64_t tag) {
  auto& session = SharedInstance::sharedInstance();
  nlohmann::json body = {{"messageIds", getSelectMessageIds()},
                         {"userId", session.userId().value_or("")}};
  session.setNetTip(NetActivity::initWithText(kLoadingText, view()));
  std::weak_ptr<CollectViewController> weak = sharedAs<CollectViewController>();
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), "5040", true, true, std::move(body),
      [weak, tag](const nlohmann::json& result, bool ok) {
        auto self = weak.lock();
        if (!self) return;
        if (!ok) {
          message_list::showAlert(service::textValue(result), {"取消"});
          return;
        }
        message_list::showAlert("取消收藏成功");
        if (tag == kRemoveTag) message_list::removeSelected(*self->messObj());
        if (message_list::messageCount(*self->messObj()) > 0) self->setEditItem();
      },
      [](const std::string&, bool) {}, [] {});
}
