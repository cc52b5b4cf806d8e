#include "messages/push_message_view_controller.h"

#include "messages/mess_table_view_cell.h"
#include "messages/message_list_support.h"
#include "messages/message_row_heights.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/session/net_activity.h"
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
  auto& session = SharedInstance::sharedInstance();
  nlohmann::json body = {{"userId", session.userId().value_or("")},
                         {"pageNo", std::to_string(container.pageNo())},
                         {"messageId", std::to_string(messageId_)}};
  if (container.oneRequest()) session.setNetTip(NetActivity::initWithText(kLoadingText, view()));
  std::weak_ptr<PushMessageViewController> weak = sharedAs<PushMessageViewController>();
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), service::codes::kPushedMessage, true, true, std::move(body),
      [weak](const nlohmann::json& result, bool ok) {
        auto self = weak.lock();
        if (!self) return;
        auto& list = *self->messObj();
        if (!ok) {
          message_list::showAlert(service::textValue(result));
          self->stepPageBack();
          return;
        }
        self->objResponse_ = MessageListResponseVO::initWithDictionary(result);
        message_list::replaceMessages(list, self->objResponse_ && self->objResponse_->messageList
                                                ? *self->objResponse_->messageList
                                                : RecordList<MessageVO>());
        list.isRemoveloadMoreViewCancelDelegate();
        list.tableClass()->tableObj()->reloadData();
      },
      [weak](const std::string&, bool) {
        // As for a refusal: the next pull-up asks for the page that failed.
        if (auto self = weak.lock()) self->stepPageBack();
      },
      announceCompletion());
}

double PushMessageViewController::messageRowHeight(const MessageVO& message) const {
  return message_rows::cardRowHeight(message.content.value_or(""),
                                     message_list::pictureCount(message));
}

platform::ui::TableViewCellPtr PushMessageViewController::messageCell(
    platform::ui::TableView& table, const std::string& identifier,
    const std::shared_ptr<MessageVO>& message) {
  return MessTableViewCell::forRow(table, identifier, message);
}
