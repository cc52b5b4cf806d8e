#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "messages/message_row_heights.h"
#include "service/records/message_records.h"

// The base of the message list, the favourites and the pushed message: the
// paged container with one section, each message row followed by a 5-point
// spacer under its own reuse identifier, the 5-point header, and the edit
// mode of the bar item "option" (table H − 124 and the bottom panel shown
// while it is on).
class MessageListScreen : public UINavigationExtends, public TableObjDelegate {
 public:
  static constexpr const char* kLoadingText = "获取中,请稍候";

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;

  // Switches edit mode (the bar item's action).
  void onclickedit();
  // "%ld" of the ids of the ticked messages, in list order.
  std::vector<std::string> getSelectMessageIds() const;

  bool editBool() const { return editBool_; }
  const std::shared_ptr<UIViewClass>& messObj() const { return messObj_; }
  const platform::ui::ViewPtr& bottomPanel() const { return bottomPanel_; }

 protected:
  // The message of a message row (null for a spacer or beyond the list).
  std::shared_ptr<MessageVO> messageOfRow(int row) const;
  // A message row's height and its cell, new or reused, filled.
  virtual double messageRowHeight(const MessageVO& message) const = 0;
  virtual platform::ui::TableViewCellPtr messageCell(platform::ui::TableView& table,
                                                     const std::string& identifier,
                                                     const std::shared_ptr<MessageVO>& message) = 0;
  // Builds the container and asks for its first page.
  void buildList();
  // Puts the bar item "option" up again.
  void setEditItem();
  void setEditBool(bool on) { editBool_ = on; }
  void setBottomPanel(platform::ui::ViewPtr panel) { bottomPanel_ = std::move(panel); }
  // Asks for a page of the list (overlay "获取中,请稍候" on the first only);
  // success may capture the screen, as every callback here runs only while
  // the screen is shown.
  // A refused page (with the server's text when alertRefusal) and a failed
  // one (with the kit's alert) are asked again on the next
  // pull-up; after every ending the container shows the table or its empty
  // state and ends its first load. With screenRetry, the page makes the
  // screen: when it does not come, the failure state says why and its
  // retry runs screenRetry.
  void sendPage(const std::string& serviceCode, nlohmann::json body, kit::RequestHandler success,
                bool alertRefusal, std::function<void()> screenRetry = nullptr);
  // Sends the ticked messages' ids ("messageIds", "userId") with the
  // overlay; a refusal alerts the server's text with "确定" and "取消" and
  // changes nothing, a failure says why in the layer's alert.
  void sendSelection(const std::string& serviceCode, const std::string& overlayText,
                     kit::RequestHandler success);
  // A failed page: the next pull-up asks for it again.
  void stepPageBack();
  // While the list holds no message, its page is the screen: the retry of
  // its failure state, which asks for the first page again; none after.
  std::function<void()> firstPageRetry();
  // The screen's requests, for those of a subclass.
  kit::Requests& requests() { return requests_; }
  // An accepted page of "5036" or "5037": its messages appended, the
  // load-more footer gone once the list holds "totalCount", the page's rows
  // taken into the table (only they are measured); the bar item while there
  // are messages, else the list leaves for the no-data picture. The
  // answer's record.
  std::shared_ptr<MessageCountResponseVO> appendPage(const nlohmann::json& result);

 private:
  void refusedPage(const nlohmann::json& message);
  void alertRefusedPage(const nlohmann::json& message);
  void announceUpdate();

  std::shared_ptr<UIViewClass> messObj_;
  // Each message row's height, measured when the row is new or changed.
  message_rows::HeightCache heights_;
  bool editBool_ = false;
  platform::ui::ViewPtr bottomPanel_;
  kit::Requests requests_{*this};  // last: it goes first
};
