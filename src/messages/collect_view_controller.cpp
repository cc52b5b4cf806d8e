/*
 * Shows the favourites, loads them page by page and takes the ticked ones out on the server.
 * viewDidLoad builds the list first and the hidden removal panel after it. HttpRequest sends a
 * page request, and its answer goes through takePage to appendPage, which adds the rows. In edit
 * mode a tap flips a row's tick; the panel's button then runs onclickeditCommit, deleteAndCollect
 * and, once the server has agreed, removed, which updates the rows held by messObj() without
 * asking for the page again.
 */
#include "messages/collect_view_controller.h"

#include "kit/alerts.h"
#include "messages/collect_cell.h"
#include "messages/message_list_support.h"
#include "messages/message_row_heights.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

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
  // The panel is as high as the picture, or 60 points without one, and its lower edge lies 64
  // points above the screen's. On a screen 568 high with no picture it starts at 568 - 64 - 60 =
  // 444.
  auto panel =
      std::make_shared<platform::ui::View>(Rect(0, screen.height() - 64 - h, screen.width(), h));
  panel->setHidden(true);
  auto remove = std::make_shared<platform::ui::Button>(Rect(0, 0, 320, h));
  remove->setImage(image);
  remove->setImage(image, platform::ui::kControlStateHighlighted);
  remove->setTag(kRemoveTag);
  // The view holds the panel, the panel the button, and the button this handler. A strong pointer
  // here would close that ring and keep the screen alive for good.
  std::weak_ptr<CollectViewController> weak = sharedAs<CollectViewController>();
  remove->addAction(platform::ui::kControlEventTouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->onclickeditCommit();
  });
  panel->addSubview(remove);
  view()->addSubview(panel);
  setBottomPanel(panel);
}

void CollectViewController::HttpRequest(UIViewClass& container) {
  // Without a user id the request still goes out, with "" in its place. The page number travels as
  // text.
  nlohmann::json body = {{"userId", SharedInstance::sharedInstance().userId().value_or("")},
                         {"pageNo", std::to_string(container.pageNo())}};
  // The first page's failure shows the failure state with the reason; a
  // later page's says why in an alert.
  const bool firstPage = container.ObjectArray().empty();
  sendPage(
      service::codes::kFavouriteMessages, std::move(body),
      [this](const nlohmann::json& result) { takePage(result); },
      /*alertRefusal=*/!firstPage, firstPageRetry());
}

void CollectViewController::takePage(const nlohmann::json& result) {
  objResponse_ = appendPage(result);
}

double CollectViewController::messageRowHeight(const MessageVO& message) const {
  return message_rows::cardRowHeight(message.content.value_or(""),
                                     message_list::pictureCount(message));
}

platform::ui::TableViewCellPtr CollectViewController::messageCell(
    platform::ui::TableView& table, const std::string& identifier,
    const std::shared_ptr<MessageVO>& message) {
  // The cast gives null both when no cell waits for reuse and when the waiting one is of another
  // type; either way a new cell is made and its corners are set once.
  auto cell = std::dynamic_pointer_cast<CollectCell>(table.dequeueReusableCell(identifier));
  if (!cell) {
    cell = std::make_shared<CollectCell>(identifier);
    PublicTableViewCell::getCornerRadiusView(*cell);
  }
  // Run for reused cells too, since they still carry the message and tick button of the row they
  // showed before.
  cell->setVoObj(message);
  cell->updateMessVo(message);
  cell->showSelectButtonObj(editBool());
  return cell;
}

void CollectViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                    const platform::ui::IndexPath& path) {
  // Outside edit mode a tap does nothing, and neither does one on a row without a message.
  if (!editBool() || !messageOfRow(path.row)) return;
  if (auto cell = std::dynamic_pointer_cast<CollectCell>(table.cellForRowAtIndexPath(path)))
    cell->onclickselect();
}

void CollectViewController::onclickeditCommit() {
  if (getSelectMessageIds().empty()) {
    kit::showAlert("请选择数据");
    return;
  }
  deleteAndCollect(kRemoveTag);
}

void CollectViewController::deleteAndCollect(int64_t tag) {
  sendSelection(service::codes::kRemoveFavourites, kLoadingText,
                [this, tag](const nlohmann::json&) { removed(tag); });
}

void CollectViewController::removed(int64_t tag) {
  kit::showAlert("取消收藏成功");
  // The rows go before the count is read: with 3 messages and 2 ticked, 1 is left and the edit
  // item is set again; with all 3 ticked it is not.
  if (tag == kRemoveTag) message_list::removeSelected(*messObj());
  if (message_list::messageCount(*messObj()) > 0) setEditItem();
}
