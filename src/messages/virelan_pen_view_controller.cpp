/*
 * Shows the message categories as a grid of tiles with count badges and opens the screen of a
 * tapped one. viewDidLoad filters kTiles by the agent's modules into moduleObj_ and hands that to
 * the button grid. From then on a tile's position in moduleObj_, counted from 1, links the parts:
 * it is the tag a tap reports and the base of the badge's tags. The message type is not kept with
 * a tile but looked up again by its title. Counts are requested each time the screen appears and
 * written into the existing badges.
 */
#include "messages/virelan_pen_view_controller.h"

#include <algorithm>
#include <array>

#include "kit/no_modules_note.h"
#include "messages/collect_view_controller.h"
#include "messages/mess_age_view_controller.h"
#include "messages/message_category_view_controllers.h"
#include "platform/foundation/log.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"
#include "service/session/show_module.h"

using platform::ui::Rect;

namespace {

struct Tile {
  const char* title;
  const char* gate;  // the module title whose code the module list must hold
  const char* type;
  const char* imageWord;
};

// Titles must stay unique, since returnTypeWithTitle finds the type by them. The title and the
// gate may differ, as in the "009" entry: the first is displayed, the second is checked against
// the module list.
constexpr std::array<Tile, 9> kTiles = {{
    {"业绩战报", "业绩战报", "002", "achievements"},
    {"活动通知", "活动通知", "003", "notifications"},
    {"会议通知", "会议通知", "004", "meetings"},
    {"生日祝福", "生日祝福", "005", "birthday"},
    {"我的客户", "我的客户", "006", "custmers"},
    {"保全信息", "保全信息", "007", "baoquan"},
    {"续期信息", "续期信息", "008", "xuqi"},
    {"其它信息", "其他信息", "009", "others"},
    {"我的收藏", "我的收藏", "999", "collections"},
}};

}  // namespace

std::vector<OptionModuleClass> VirelanPenViewController::addOptionObj() {
  std::vector<OptionModuleClass> tiles;
  auto modules = SharedInstance::sharedInstance().showModule();
  for (const auto& tile : kTiles) {
    // Without a module list no tile is held back and all nine show. A skipped tile moves the later
    // ones up, so positions must be taken from the filtered list, not from kTiles.
    if (modules && !modules->canShow(tile.gate)) continue;
    const std::string image = std::string("weilanquan_") + tile.imageWord;
    tiles.push_back({tile.title, image, image + "_press"});
  }
  return tiles;
}

// Matches the displayed title, not the gate; a title outside the table gives nullopt.
std::optional<std::string> VirelanPenViewController::returnTypeWithTitle(std::string_view title) {
  for (const auto& tile : kTiles)
    if (title == tile.title) return std::string(tile.type);
  return std::nullopt;
}

// An empty text tells mappingObj to hide the badge. 99 stays "99", while 100 becomes "99+".
std::string VirelanPenViewController::badgeText(int64_t count) {
  if (count == 0) return "";
  return count < 100 ? std::to_string(count) : "99+";
}

void VirelanPenViewController::viewDidLoad() {
  ParentClassViewController::viewDidLoad();
  setTitle("消息");
  const Rect screen = platform::ui::Screen::main().bounds();
  // The band between the user header and the tab bar.
  const double band = screen.height() - 258;
  scroll_ =
      std::make_shared<platform::ui::ScrollView>(Rect(0, kHeaderHeight, screen.width(), band));
  view()->addSubview(scroll_);

  butObj_ = publicOptionButtonController::make(Rect(0, 0, screen.width(), screen.height() - 108));
  butObj_->setRow(3);
  moduleObj_ = addOptionObj();
  // The three lines close up so that every tile, its title included, shows
  // in the band without scrolling (lines of the usual 126 points do not fit
  // it on a 568-point screen); the content is as tall as the three lines.
  constexpr int64_t kLines = 3;
  // A 568-point screen has a band of 310 points, where three lines of 126 would need 378. The
  // pitch is set before the content size, which reads it back.
  butObj_->setLinePitch(publicOptionButtonController::pitchToFit(band, kLines));
  scroll_->setContentSize({screen.width(), kLines * butObj_->linePitch() + 1});
  butObj_->initButArrayObj(moduleObj_);
  butObj_->setDelegate(sharedAs<VirelanPenViewController>());
  scroll_->addSubview(butObj_);
  // As the other tabs: an agent with none of its modules reads why.
  if (moduleObj_.empty()) kit::addNoModulesNote(*scroll_, 0);
}

void VirelanPenViewController::viewWillAppear(bool animated) {
  ParentClassViewController::viewWillAppear(animated);
  // Asked here rather than in viewDidLoad, so the counts are fetched again on return from a pushed
  // list.
  requestHttp();
}

void VirelanPenViewController::requestHttp() {
  // No overlay; a refusal is only logged and a failure shows nothing: the
  // badges keep their state.
  requests_.send(service::codes::kMessageCounts, {{"messageTypeId", "001"}},
                 {.quietFailure = true, .withCompletion = true},
                 {.success = [this](const nlohmann::json& result) { takeCounts(result); },
                  .refusal =
                      [](const nlohmann::json& message) {
                        platform::log("message counts refused", message.dump());
                      }});
}

void VirelanPenViewController::takeCounts(const nlohmann::json& result) {
  auto answer = MessageCountResponseVO::initWithDictionary(result);
  // An answer that cannot be read leaves the last counts and the badges as they were.
  if (!answer) return;
  messageObj_ = answer;
  if (answer->messageList) mappingObj(*answer->messageList);
}

// Updates the badges of the types listed and leaves the others alone; if a type comes twice, the
// later entry wins.
void VirelanPenViewController::mappingObj(const RecordList<MessageVO>& list) {
  if (!butObj_) return;
  for (const auto& entry : list) {
    if (!entry) continue;
    // The tile of the entry's type, wherever the answer lists it.
    const auto at = std::find_if(moduleObj_.begin(), moduleObj_.end(), [&](const auto& tile) {
      return returnTypeWithTitle(tile.title) == entry->messageType;
    });
    // The answer may name a type whose tile was filtered out or never existed; such an entry is
    // passed over.
    if (at == moduleObj_.end()) continue;
    // Tags count from 1: the tile at index 2 has position 3, and its badge and label are found at
    // 3 plus their offsets.
    const int64_t position = at - moduleObj_.begin() + 1;
    auto badge = butObj_->viewWithTag(position + publicOptionButtonController::kBadgeTagOffset);
    if (!badge) continue;
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(
        badge->viewWithTag(position + publicOptionButtonController::kBadgeLabelTagOffset));
    const std::string text = badgeText(entry->newMessageCount);
    badge->setHidden(text.empty());
    // With a count of 0 the badge is already hidden, so its text and size need no update.
    if (text.empty() || !label) continue;
    label->setText(text);
    const double width =
        platform::ui::measureText(text, platform::ui::Font::systemFont(12), 40).width + 2;
    Rect frame = badge->frame();
    // Text that measures at least kBadgeWidth, 2 points of padding included, widens the badge; the
    // label is then fitted to the whole of it.
    if (width >= kBadgeWidth) frame.size.width = width;
    badge->setFrame(frame);
    label->setFrame(Rect(0, 0, frame.width(), frame.height()));
    label->setTextAlignment(platform::ui::TextAlignment::Center);
  }
}

void VirelanPenViewController::OnclickOptionBarTag(int64_t tag) {
  // The tag is a position from 1, so 0 and anything past the shown tiles is ignored before it is
  // used as an index.
  if (tag < 1 || tag > static_cast<int64_t>(moduleObj_.size())) return;
  const auto& tile = moduleObj_[static_cast<size_t>(tag - 1)];
  const std::string type = returnTypeWithTitle(tile.title).value_or("");
  std::shared_ptr<platform::ui::ViewController> screen;
  if (type == "006") {
    screen = std::make_shared<MyCustomerViewController>();
  } else if (type == "007") {
    screen = std::make_shared<KXSaveDetailViewController>();
  } else if (type == "008") {
    screen = std::make_shared<KXRenewalViewController>();
  } else if (type == "999") {
    screen = std::make_shared<CollectViewController>();
  } else {
    // The remaining types, "002" to "005" and "009", share one list screen, which is told the type
    // to show.
    auto list = std::make_shared<MessAgeViewController>();
    list->setMessageType(type);
    screen = list;
  }
  screen->setTitle(tile.title);
  if (auto nav = navigationController()) nav->pushViewController(screen, true);
}
