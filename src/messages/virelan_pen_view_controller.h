#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/option_module_class.h"
#include "kit/parent_class_view_controller.h"
#include "kit/public_option_button_controller.h"
#include "kit/requests.h"
#include "kit/tab_roots.h"
#include "platform/ui/scroll_view.h"
#include "service/records/message_records.h"

// The message tab's root "消息": one tile per message type the agent's module
// list allows (three a line, under the 150-point user header), each with a
// badge of that type's unread count from "5035", asked at every appearance.
// A tile opens its type's category menu, message list or the favourites.
class VirelanPenViewController : public ParentClassViewController,
                                 public TabRootScreen,
                                 public OptionBarDelegate {
 public:
  static constexpr double kHeaderHeight = 150;
  static constexpr double kBadgeWidth = 34;

  std::string_view tabRootClassName() const override { return "VirelanPenViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void requestHttp();
  // An accepted answer of the counts: kept, and its counts on the badges.
  void takeCounts(const nlohmann::json& result);
  // Puts the counts onto the badges of the tiles of their "messageType".
  void mappingObj(const RecordList<MessageVO>& list);
  // The shown tiles, in display order, from the module list held now.
  static std::vector<OptionModuleClass> addOptionObj();
  // The type code of a tile title; no value for any other title.
  static std::optional<std::string> returnTypeWithTitle(std::string_view title);
  // The badge text of a count: "" (hidden) for 0, the count below 100, else "99+".
  static std::string badgeText(int64_t count);
  void OnclickOptionBarTag(int64_t tag) override;

  const std::vector<OptionModuleClass>& moduleObj() const { return moduleObj_; }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scroll_; }
  const std::shared_ptr<MessageCountResponseVO>& messageObj() const { return messageObj_; }
  const std::shared_ptr<publicOptionButtonController>& ButObj() const { return butObj_; }

 private:
  std::vector<OptionModuleClass> moduleObj_;
  std::shared_ptr<MessageCountResponseVO> messageObj_;
  std::shared_ptr<publicOptionButtonController> butObj_;
  std::shared_ptr<platform::ui::ScrollView> scroll_;
  kit::Requests requests_{*this};  // last: it goes first
};
