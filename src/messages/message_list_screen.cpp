/*
 * Runs a paged message list whose table alternates message rows and spacers. buildList creates the
 * container and has the subclass ask for a page through HttpRequest. sendPage carries such a
 * request, and appendPage moves an accepted answer into the container and the table. They share
 * messObj_, which holds the records and the page number, so buildList has to run before any page
 * is sent. Edit mode changes the row heights, the table's height and the bottom panel together.
 */
#include "messages/message_list_screen.h"

#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "messages/message_list_support.h"
#include "messages/message_row_heights.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/session/shared_instance.h"

int MessageListScreen::numberOfSectionsInTableView(platform::ui::TableView&) {
  return 1;
}

int MessageListScreen::numberOfRowsInSection(platform::ui::TableView&, int) {
  const size_t count = messObj_ ? message_list::messageCount(*messObj_) : 0;
  heights_.truncate(count);
  // Three messages make rows 0 to 5, with the messages in rows 0, 2 and 4.
  return static_cast<int>(2 * count);
}

std::optional<double> MessageListScreen::heightForHeaderInSection(platform::ui::TableView&, int) {
  return 5.0;
}

std::shared_ptr<MessageVO> MessageListScreen::messageOfRow(int row) const {
  // Row 4 is message 2 and row 3 is a spacer. Negative rows need their own test, because -1 % 2 is
  // -1 in C++.
  if (!messObj_ || row % 2 == 1 || row < 0) return nullptr;
  return message_list::messageAt(*messObj_, static_cast<size_t>(row / 2));
}

std::optional<double> MessageListScreen::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  auto message = messageOfRow(path.row);
  if (!message) return message_rows::kSpacerHeight;
  // The view points into the record's text without copying it. The local shared pointer keeps that
  // text alive for the call.
  const std::string_view content = message->content ? *message->content : std::string_view();
  // The tick box's room is added outside the cached height, so switching edit mode does not make
  // the cached heights wrong.
  return heights_.height(static_cast<size_t>(path.row / 2), content,
                         message_list::pictureCount(*message),
                         [&] { return messageRowHeight(*message); }) +
         (editBool_ ? message_rows::kTickBoxRoom : 0);
}

platform::ui::TableViewCellPtr MessageListScreen::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  // With the row number as identifier, a cell is reused only for its own row. A message row
  // therefore never receives a spacer's cell, or the reverse.
  const std::string identifier = std::to_string(path.row);
  auto message = messageOfRow(path.row);
  if (!message) return message_list::spacerCell(table, identifier);
  return messageCell(table, identifier, message);
}

void MessageListScreen::buildList() {
  // The container is made once. A second call keeps it and only asks for a page again.
  if (!messObj_) messObj_ = message_list::makeContainer(*view(), sharedAs<MessageListScreen>());
  HttpRequest(*messObj_);
}

void MessageListScreen::setEditItem() {
  // The action holds the screen weakly. The screen's navigation item keeps the button, so a strong
  // pointer would form a cycle and the screen would never be freed.
  std::weak_ptr<MessageListScreen> weak = sharedAs<MessageListScreen>();
  auto image = platform::ui::Image::named("option");
  const platform::ui::Size size = image ? image->size() : platform::ui::Size{30, 30};
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      image, nullptr, size, 3, [weak](platform::ui::Control&) {
        if (auto self = weak.lock()) self->onclickedit();
      }));
}

void MessageListScreen::onclickedit() {
  editBool_ = !editBool_;
  setEditItem();
  const double h = platform::ui::Screen::main().bounds().height();
  const auto& table = messObj_->tableClass()->tableObj();
  platform::ui::Rect frame = table->frame();
  // On a screen 568 points high the table is 444 high in edit mode and 504 outside it.
  frame.size.height = editBool_ ? h - 124 : h - 64;
  table->setFrame(frame);
  if (bottomPanel_) bottomPanel_->setHidden(!editBool_);
  // The reload makes the table ask for the row heights again, which have just changed by the tick
  // box's room.
  table->reloadData();
}

std::vector<std::string> MessageListScreen::getSelectMessageIds() const {
  return messObj_ ? message_list::selectedMessageIds(*messObj_) : std::vector<std::string>{};
}

void MessageListScreen::sendPage(const std::string& serviceCode, nlohmann::json body,
                                 kit::RequestHandler success, bool alertRefusal,
                                 std::function<void()> screenRetry) {
  // This is read before screenRetry is moved into the options below, after which the parameter can
  // no longer be relied on.
  const bool definesScreen = screenRetry != nullptr;
  requests_.send(serviceCode, std::move(body),
                 {.overlayText = messObj_->oneRequest() ? kLoadingText : "",
                  .withCompletion = true,
                  .definesScreen = definesScreen,
                  .retry = std::move(screenRetry)},
                 {.success = std::move(success),
                  .refusal =
                      [this, alertRefusal](const nlohmann::json& message) {
                        if (alertRefusal)
                          alertRefusedPage(message);
                        else
                          refusedPage(message);
                      },
                  // As for a refusal: the next pull-up asks for the page that failed.
                  .failure = [this] { stepPageBack(); },
                  .ending = [this] { announceUpdate(); }});
}

void MessageListScreen::sendSelection(const std::string& serviceCode,
                                      const std::string& overlayText, kit::RequestHandler success) {
  // The ids are gathered when the request is sent, so ticks changed while it is under way do not
  // alter it.
  nlohmann::json body = {{"messageIds", getSelectMessageIds()},
                         {"userId", SharedInstance::sharedInstance().userId().value_or("")}};
  requests_.send(serviceCode, std::move(body), {.overlayText = overlayText, .withCompletion = true},
                 {.success = std::move(success), .refusal = [](const nlohmann::json& message) {
                    // "确定" and "取消", neither of which does more.
                    kit::showConfirm(service::textValue(message), nullptr, {.confirmFirst = true});
                  }});
}

void MessageListScreen::refusedPage(const nlohmann::json&) {
  stepPageBack();
}

void MessageListScreen::alertRefusedPage(const nlohmann::json& message) {
  kit::showAlert(service::textValue(message));
  stepPageBack();
}

void MessageListScreen::announceUpdate() {
  if (messObj_) message_list::announceUpdate(*messObj_);
}

// The page number already counts the page that did not come. If page 3 fails, the number returns
// to 2 and the next pull-up asks for 3 again.
void MessageListScreen::stepPageBack() {
  messObj_->setPageNo(messObj_->pageNo() - 1);
}

std::function<void()> MessageListScreen::firstPageRetry() {
  // A null result, passed to sendPage as screenRetry, also marks the page as one that does not
  // define the screen. A later page that fails thus leaves the messages already shown in place.
  if (!messObj_ || !messObj_->ObjectArray().empty()) return nullptr;
  return [this] {
    // The failure has stepped the number back, from 1 to 0 for a first page, so it is set again
    // before asking.
    messObj_->setPageNo(1);
    HttpRequest(*messObj_);
  };
}

std::shared_ptr<MessageCountResponseVO> MessageListScreen::appendPage(
    const nlohmann::json& result) {
  auto answer = MessageCountResponseVO::initWithDictionary(result);
  auto& list = *messObj_;
  // A missing answer or list appends nothing, and the count below then decides what is shown. The
  // records have to be in the container before appendRows, since the table takes its row count
  // from there.
  message_list::appendMessages(
      list, answer && answer->messageList ? *answer->messageList : RecordList<MessageVO>{});
  list.isRemove(
      service::integerValue(nlohmann::json(answer ? answer->totalCount.value_or("") : "")));
  // Only the page's rows are measured: a page costs the same on a long list.
  list.tableClass()->tableObj()->appendRows();
  // The whole list is counted, not the page. An empty later page keeps the table, while an empty
  // first page takes the container off the screen.
  if (message_list::messageCount(list) > 0) {
    setEditItem();
  } else {
    list.removeFromSuperview();
    showNoData(true);
  }
  return answer;
}
