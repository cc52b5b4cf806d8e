#include "messages/push_message_view_controller.h"

#include "messages/mess_table_view_cell.h"
#include "messages/message_list_support.h"
#include "messages/message_row_heights.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

void PushMessageViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  addClassView();
}

void PushMessageViewController::addClassView() {
  buildList();
}

void PushMessageViewController::refreshUpload() {
  if (!isViewLoaded()) return;  // the view's load asks for the message
  messObj()->setOneRequest(true);
  // A refused first page leaves the page number at 0; a new message starts
  // at its first page.
  if (messObj()->pageNo() < 1) messObj()->setPageNo(1);
  addClassView();
}

void PushMessageViewController::HttpRequest(UIViewClass& container) {
  nlohmann::json body = {{"userId", SharedInstance::sharedInstance().userId().value_or("")},
                         {"pageNo", std::to_string(container.pageNo())},
                         {"messageId", std::to_string(messageId_)}};
  // The message is the screen: without it, the failure state says why.
  sendPage(
      service::codes::kPushedMessage, std::move(body),
      [this](const nlohmann::json& result) { takeMessages(result); },
      /*alertRefusal=*/true, firstPageRetry());
}

void PushMessageViewController::takeMessages(const nlohmann::json& result) {
  auto& list = *messObj();
  objResponse_ = MessageListResponseVO::initWithDictionary(result);
  message_list::replaceMessages(list, objResponse_ && objResponse_->messageList
                                          ? *objResponse_->messageList
                                          : RecordList<MessageVO>());
  list.isRemoveloadMoreViewCancelDelegate();
  list.tableClass()->tableObj()->reloadData();
}

double PushMessageViewController::messageRowHeight(const MessageVO& message) const {
  return message_rows::cardRowHeight(message.content.value_or(""),
                                     message_list::pictureCount(message));
}

platform::ui::TableViewCellPtr PushMessageViewController::messageCell(
    platform::ui::TableView& table, const std::string& identifier,
    const std::shared_ptr<MessageVO>& message) {
  // The row is as tall as the whole text, and the card shows all of it.
  return MessTableViewCell::forRow(table, identifier, message, /*wholeText=*/true);
}
