/*
 * Lists the messages of one type, opens one on a tap and, in edit mode, deletes or collects the
 * ticked ones. Pages arrive through HttpRequest and takePage, as rows kept behind messObj().
 * Outside edit mode a tap goes through netWork to openMessage, which fetches the message anew,
 * updates its row and pushes the detail screen. In edit mode the tap flips a tick, and the two
 * panel buttons lead through onclickeditCommit and deleteAndCollect to selectionDone. The button's
 * tag travels that whole way and decides which action is meant.
 */
#include "messages/mess_age_view_controller.h"

#include "kit/alerts.h"
#include "messages/mess_age_detail_view_controller.h"
#include "messages/mess_table_view_cell.h"
#include "messages/message_list_support.h"
#include "messages/message_row_heights.h"
#include "platform/foundation/weak_call.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/records/value_conversion.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

// The alert when the message's answer came without the message.
constexpr const char* kNoMessageText = "未能获取到相关数据";

const platform::ui::Color kPanelColour = platform::ui::Color::rgb(0xf7, 0xf5, 0xf2);
const platform::ui::Color kPanelLineColour = platform::ui::Color::rgb(0xd9, 0xd4, 0xcc);

// A panel button shows its picture (mark and caption) at the picture's own
// size in its middle: stretched with caps of 161 points into a button half
// the screen wide, the caption was squeezed to half its width.
std::shared_ptr<platform::ui::Button> panelButton(const Rect& frame, const std::string& image,
                                                  int64_t tag) {
  auto button = std::make_shared<platform::ui::Button>(frame);
  button->setImage(platform::ui::Image::named(image));
  // The pressed picture is found by name: "delete" goes with "delete_press", so a new button needs
  // both pictures.
  button->setImage(platform::ui::Image::named(image + "_press"),
                   platform::ui::kControlStateHighlighted);
  button->setTag(tag);
  return button;
}

}  // namespace

void MessAgeViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  addClassView();
  addBottomView();
}

void MessAgeViewController::viewDidDisappear(bool animated) {
  UINavigationExtends::viewDidDisappear(animated);
  // Leaving the screen ends edit mode, so it is not still on when the user comes back.
  setEditBool(false);
}

void MessAgeViewController::addClassView() {
  buildList();
}

void MessAgeViewController::addBottomView() {
  const Rect screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  // 126 is the panel's own 62 plus the 64 points left free below it. It starts hidden.
  auto panel = std::make_shared<platform::ui::View>(Rect(0, screen.height() - 126, w, 62));
  panel->setBackgroundColor(kPanelColour);
  panel->setHidden(true);
  auto topLine = std::make_shared<platform::ui::View>(Rect(0, 0, w, 0.5));
  topLine->setBackgroundColor(kPanelLineColour);
  // The two buttons leave a gap of 1.6 points for the dividing line. On a width of 320, delete
  // covers 0 to 159.2, the line runs to 160.8 and collect fills the rest up to 320.
  auto remove = panelButton(Rect(0, 0, w / 2 - 0.8, 62), "delete", kDeleteTag);
  auto line = std::make_shared<platform::ui::ImageView>(Rect(w / 2 - 0.8, 0, 1.6, 62));
  line->setImage(platform::ui::Image::named("Penline"));
  auto collect = panelButton(Rect(w / 2 + 0.8, 0, w / 2 - 0.8, 62), "like", kCollectTag);
  std::weak_ptr<MessAgeViewController> weak = sharedAs<MessAgeViewController>();
  // Both buttons share one handler, which tells them apart by the sender's tag. It holds the
  // screen weakly because the screen holds the buttons.
  for (const auto& button : {remove, collect}) {
    button->addAction(platform::ui::kControlEventTouchUpInside,
                      [weak](platform::ui::Control& sender) {
                        if (auto self = weak.lock()) self->onclickeditCommit(sender.tag());
                      });
    panel->addSubview(button);
  }
  // Both lines are added after the buttons so that they lie on top; the upper one overlaps the
  // buttons' first half point.
  panel->addSubview(line);
  panel->addSubview(topLine);
  view()->addSubview(panel);
  setBottomPanel(panel);
}

void MessAgeViewController::HttpRequest(UIViewClass& container) {
  nlohmann::json body = {{"userId", SharedInstance::sharedInstance().userId().value_or("")},
                         {"pageNo", std::to_string(container.pageNo())},
                         {"messageType", messageType_}};
  // A refusal is said in an alert for each page, the first included, unlike on the favourites
  // list.
  sendPage(
      service::codes::kMessageList, std::move(body),
      [this](const nlohmann::json& result) { takePage(result); },
      /*alertRefusal=*/true, firstPageRetry());
}

void MessAgeViewController::takePage(const nlohmann::json& result) {
  objResponse_ = appendPage(result);
}

double MessAgeViewController::messageRowHeight(const MessageVO& message) const {
  return message_rows::listRowHeight(message.content.value_or(""),
                                     message_list::pictureCount(message));
}

platform::ui::TableViewCellPtr MessAgeViewController::messageCell(
    platform::ui::TableView& table, const std::string& identifier,
    const std::shared_ptr<MessageVO>& message) {
  auto cell = MessTableViewCell::forRow(table, identifier, message);
  // Set after forRow on each call, since a reused cell may come from before edit mode changed.
  cell->showSelectButtonObj(editBool());
  return cell;
}

void MessAgeViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                    const platform::ui::IndexPath& path) {
  // Looked up before the mode is considered, so a row without a message neither ticks nor opens.
  auto message = messageOfRow(path.row);
  if (!message) return;
  if (editBool()) {
    // The cast gives null when the table has no such cell for the row; the tap is then dropped.
    if (auto cell = std::dynamic_pointer_cast<MessTableViewCell>(table.cellForRowAtIndexPath(path)))
      cell->onclickselect();
    return;
  }
  // Only the id is passed on: the detail screen shows the server's answer, not the row's data.
  netWork(message->messageId);
}

void MessAgeViewController::onclickeditCommit(int64_t tag) {
  // Comes before the confirmation, so nobody is asked to confirm deleting nothing.
  if (getSelectMessageIds().empty()) {
    kit::showAlert("请选择数据");
    return;
  }
  // Deleting asks first and returns at once, otherwise the same tap would also collect. Any other
  // tag is taken as collect, which is sent without asking.
  if (tag == kDeleteTag) {
    // The deletion is sent only while the screen lives.
    kit::showConfirm("确认是否删除", platform::weakCall(sharedAs<MessAgeViewController>(),
                                                        [](MessAgeViewController& screen) {
                                                          screen.deleteAndCollect(kDeleteTag);
                                                        }));
    return;
  }
  deleteAndCollect(kCollectTag);
}

void MessAgeViewController::deleteAndCollect(int64_t kind) {
  sendSelection(
      kind == kDeleteTag ? service::codes::kDeleteMessages : service::codes::kCollectMessages,
      kSettingText, [this, kind](const nlohmann::json&) { selectionDone(kind); });
}

void MessAgeViewController::selectionDone(int64_t kind) {
  auto& list = *messObj();
  // Deleted messages leave the list; collected ones stay in it, so after collecting the count
  // below is unchanged.
  if (kind == kDeleteTag) {
    message_list::removeSelected(list);
  } else {
    kit::showAlert("收藏成功");
    message_list::announceUpdate(list);
  }
  onclickedit();
  // Read after the removal: deleting 2 of 5 leaves 3 and the edit item is set again, while
  // deleting all 5 leaves 0 and takes the bar button away.
  if (message_list::messageCount(list) > 0)
    setEditItem();
  else
    navigationItem()->setRightBarButtonItem(nullptr);
  // Last, because removeSelected above still needs the ticks to know which messages go.
  message_list::clearSelection(list);
}

void MessAgeViewController::netWork(int64_t messageId) {
  requests().send(service::codes::kPushedMessage, {{"messageId", messageId}},
                  // Not the list's content: a failure is said in an alert, the list stays.
                  {.overlayText = kLoadingText},
                  [this](const nlohmann::json& result) { openMessage(result); });
}

void MessAgeViewController::openMessage(const nlohmann::json& result) {
  const auto& list = service::member(result, "messageList");
  // A code other than "200", a missing list and an empty one all end in the same alert, and no
  // screen is opened. Past this check list[0] exists.
  if (service::textValue(service::member(result, "code")) != "200" || !list.is_array() ||
      list.empty()) {
    kit::showAlert(kNoMessageText);
    return;
  }
  // The opened message reads as read on the list, as the hub counts it.
  const int64_t opened = service::integerValue(service::member(list[0], "messageId"));
  // A missing or unusable value counts as unread, so the row is marked only if the server says so.
  const bool read = record_values::toBoolean(service::member(list[0], "isRead")).value_or(false);
  // Finds the row by id, as the answer has no row number. The table is reloaded only when a row
  // really changes from unread to read.
  for (size_t i = 0; i < message_list::messageCount(*messObj()); ++i)
    if (auto message = message_list::messageAt(*messObj(), i);
        message && message->messageId == opened && read && !message->isRead) {
      message->isRead = true;
      messObj()->tableClass()->tableObj()->reloadData();
    }
  auto detail = std::make_shared<MessAgeDetailViewController>();
  // Set before the push, because the detail screen builds its whole layout from it in viewDidLoad.
  detail->setResouceDic(list[0]);
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}
