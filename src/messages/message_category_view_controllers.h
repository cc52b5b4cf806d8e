#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"

// A message type's category menu: "5035" with the type asks for its
// categories once, when the view loads; each row names a category, with a
// red dot while it holds unread messages, and opens that category's
// message list. The three members differ only in the type they ask for.
class MessageCategoryMenu : public UINavigationExtends,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
 public:
  static constexpr int64_t kDotTag = 2222;
  static constexpr double kRowHeight = 44;

  explicit MessageCategoryMenu(std::string messageTypeId)
      : messageTypeId_(std::move(messageTypeId)) {}

  void viewDidLoad() override;
  void requestHttp();
  // An accepted answer: its "messageList" when taken.
  void takeCategories(const nlohmann::json& result);

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  const std::shared_ptr<platform::ui::TableView>& tableObj() const { return tableObj_; }
  // The categories as the answer's "messageList" holds them.
  const nlohmann::json& messageList() const { return messageList_; }
  const std::string& messageTypeId() const { return messageTypeId_; }

 protected:
  // Whether an ok answer is taken ("我的客户" also wants its code 200).
  virtual bool takesAnswer(const nlohmann::json& /*answer*/) const { return true; }

 private:
  std::string messageTypeId_;
  nlohmann::json messageList_ = nlohmann::json::array();
  std::shared_ptr<platform::ui::TableView> tableObj_;
  kit::Requests requests_{*this};  // last: it goes first
};

// "我的客户": the categories of "006".
class MyCustomerViewController : public MessageCategoryMenu {
 public:
  MyCustomerViewController() : MessageCategoryMenu("006") {}
  const nlohmann::json& resouceArr() const { return messageList(); }

 protected:
  bool takesAnswer(const nlohmann::json& answer) const override;
};

// "保全信息": the categories of "007".
class KXSaveDetailViewController : public MessageCategoryMenu {
 public:
  KXSaveDetailViewController() : MessageCategoryMenu("007") {}
};

// "续期信息": the categories of "008".
class KXRenewalViewController : public MessageCategoryMenu {
 public:
  KXRenewalViewController() : MessageCategoryMenu("008") {}
};
