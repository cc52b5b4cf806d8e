#pragma once

#include <memory>
#include <string>
#include <vector>

#include "messages/message_list_screen.h"
#include "platform/ui/alert_view.h"
#include "service/records/message_records.h"

// The messages of one type or category, page by page ("5036"), each card
// followed by a 5-point spacer. The bar item "option" switches an edit mode
// with tick boxes and a bottom panel to delete ("5038", after a
// confirmation) or collect ("5039") the ticked messages. Outside edit mode
// a tap fetches the message ("5041") and opens its detail.
class MessAgeViewController : public MessageListScreen {
 public:
  static constexpr const char* kSettingText = "设置中,请稍候";
  static constexpr int64_t kDeleteTag = 1;
  static constexpr int64_t kCollectTag = 2;

  const std::string& messageType() const { return messageType_; }
  void setMessageType(std::string type) { messageType_ = std::move(type); }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;
  void addClassView();
  void addBottomView();

  void HttpRequest(UIViewClass& container) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  void onclickeditCommit(int64_t tag);
  void deleteAndCollect(int64_t kind);
  void netWork(int64_t messageId);

  const std::shared_ptr<MessageCountResponseVO>& objResponse() const { return objResponse_; }

 protected:
  double messageRowHeight(const MessageVO& message) const override;
  platform::ui::TableViewCellPtr messageCell(platform::ui::TableView& table,
                                             const std::string& identifier,
                                             const std::shared_ptr<MessageVO>& message) override;

 private:
  void takePage(const nlohmann::json& result);
  // A delete or collect the server took.
  void selectionDone(int64_t kind);
  // The answer of a tapped message: its detail when the code is "200".
  void openMessage(const nlohmann::json& result);

  std::string messageType_;
  std::shared_ptr<MessageCountResponseVO> objResponse_;
};
