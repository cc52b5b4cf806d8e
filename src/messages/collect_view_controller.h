#pragma once

#include <memory>
#include <string>
#include <vector>

#include "messages/message_list_screen.h"

// The agent's favourite messages, page by page ("5037"), with an edit mode
// in which ticked favourites are taken out of the favourites ("5040")
// without confirmation. A favourite never opens a detail.
class CollectViewController : public MessageListScreen {
 public:
  static constexpr int64_t kRemoveTag = 1;

  void viewDidLoad() override;
  void addClassView();
  void addBottomView();

  void HttpRequest(UIViewClass& container) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  void onclickeditCommit();
  void deleteAndCollect(int64_t tag);

 protected:
  double messageRowHeight(const MessageVO& message) const override;
  platform::ui::TableViewCellPtr messageCell(platform::ui::TableView& table,
                                             const std::string& identifier,
                                             const std::shared_ptr<MessageVO>& message) override;

 private:
  void takePage(const nlohmann::json& result);
  // A removal the server took: the ticked favourites go, edit mode stays.
  void removed(int64_t tag);
  std::shared_ptr<MessageCountResponseVO> objResponse_;
};
