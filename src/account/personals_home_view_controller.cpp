/*
 * Builds the tab's table from a fixed list of sections filtered by the agent's modules, so a
 * section index counts within showListArr_ and leads through its title to the Section record. The
 * open state lives in the cached headers: a tap flips it there and the row count follows from it.
 * Search texts live in typedTexts_, outside the reused cells, and a button finds its field by tag.
 * A search sends the number and, on code 200, pushes a detail screen. Editing a field may raise
 * the table, and the keyboard's hiding restores it.
 */
#include "account/personals_home_view_controller.h"

#include <algorithm>
#include <array>

#include "account/personals_home_table_view_cell.h"
#include "account/question_view_controller.h"
#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/keyboard_room.h"
#include "kit/no_modules_note.h"
#include "kit/screen_registry.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"
#include "service/session/show_module.h"

using platform::ui::Rect;

namespace {

constexpr const char* kUnderwriting = "承保进度";
constexpr const char* kPayments = "缴费查询";
constexpr const char* kReturnVisits = "回访管理";
constexpr const char* kProblemCases = "问题件管理";
constexpr const char* kCoupons = "优惠券";

// A section of the tab: its icon and where it sits, whether it opens, and
// what its two rows are (a caption opens a screen; an empty one is a search).
struct Section {
  // The title is shown in the header, serves as the key for sectionNamed and is the name asked of
  // canShow, so changing its text also changes which agents see the section.
  const char* title;
  const char* icon;
  Rect iconFrame;
  bool opens;
  std::array<const char*, 2> captions;
  // Runs parallel to captions. An empty name makes willSelectRowAtIndexPath refuse the row.
  std::array<const char*, 2> screens;
};

// The order here is the order on screen. The array is static, so the pointers sectionNamed returns
// into it stay valid.
const std::array<Section, 5>& sections() {
  static const std::array<Section, 5> all = {{
      {kUnderwriting,
       "客户服务2.png",
       Rect(15, 9.25, 19, 24),
       true,
       {"按条件查询", ""},
       {"ChengBaoStatusViewController", ""}},
      {kPayments,
       "客户服务1.png",
       Rect(15, 8.75, 21.5, 25),
       true,
       {"按条件查询", ""},
       {"BaoDanSearchViewController", ""}},
      {kReturnVisits,
       "客户服务3.png",
       Rect(15, 8.75, 21.5, 25),
       true,
       {"回访结果查询", "预约回访反馈"},
       {"HuiFangResultViewController", "HuiFangFanKuiViewController"}},
      {kProblemCases, "客户服务4.png", Rect(18, 8.75, 18, 22.5), false, {"", ""}, {"", ""}},
      {kCoupons, "homePage_9.png", Rect(18, 8.75, 18, 22.5), false, {"", ""}, {"", ""}},
  }};
  return all;
}

// Returns null for an unknown title, which includes the empty one titleOf gives for an index out
// of range; callers must check before use.
const Section* sectionNamed(const std::string& title) {
  for (const auto& s : sections())
    if (title == s.title) return &s;
  return nullptr;
}

double screenHeight() {
  return platform::ui::Screen::main().bounds().height();
}

// The answer's "code" as text: 200 and "200" alike.
std::string codeText(const nlohmann::json& answer) {
  // A missing code, or one that is neither a string nor an integer, gives an empty text, which
  // never equals "200" and so counts as no success.
  auto it = answer.find("code");
  if (it == answer.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return {};
}

}  // namespace

PersonalSHomeViewController::~PersonalSHomeViewController() {
  // The observer was registered under this raw pointer, so it has to be withdrawn before the
  // address becomes invalid.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::vector<std::string> PersonalSHomeViewController::allowedSections() {
  auto modules = SharedInstance::sharedInstance().showModule();
  // A missing or empty module list allows all five sections. The result can be empty only when a
  // list with entries names none of them.
  const bool everything = !modules || !modules->modulArr() || modules->modulArr()->empty();
  std::vector<std::string> titles;
  for (const auto& s : sections())
    if (everything || modules->canShow(s.title)) titles.push_back(s.title);
  return titles;
}

// Headers are cached by index into this list, so refilling it with other titles while headers
// exist would hand a section the open state of another.
void PersonalSHomeViewController::allMoudles() {
  showListArr_ = allowedSections();
}

Rect PersonalSHomeViewController::tableFrame(double top) {
  // The height depends on kHeaderTop and not on the argument: a 480-point screen gives 480 - 64 -
  // 150 - 50 = 216 points whatever top is.
  return Rect(0, top, view()->frame().width(), screenHeight() - 64 - kHeaderTop - 50);
}

void PersonalSHomeViewController::viewDidLoad() {
  ParentClassViewController::viewDidLoad();
  setTitle("服务");
  tableV_ = std::make_shared<platform::ui::TableView>(tableFrame(kHeaderTop));
  tableV_->setOutletName("tableV");
  tableV_->setBackgroundColor(platform::ui::Color::clearColor());
  tableV_->setBackgroundView(nullptr);
  tableV_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  auto self = sharedAs<PersonalSHomeViewController>();
  tableV_->setDelegate(self);
  tableV_->setDataSource(self);
  view()->addSubview(tableV_);
  view()->bringSubviewToFront(tableV_);
  // Headers cached for an earlier list are dropped before the list is chosen, so every section
  // starts closed.
  serviceViewArr_.clear();
  allMoudles();
  // An agent whose module list opens none of the sections is told so.
  if (showListArr_.empty()) kit::addNoModulesNote(*tableV_, 0);

  // The handler holds the screen weakly: the notification centre does not keep it alive, and a
  // late notification finds nothing to do.
  std::weak_ptr<PersonalSHomeViewController> weak = self;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto me = weak.lock()) me->hideKeyboard();
      });
}

void PersonalSHomeViewController::viewDidAppear(bool animated) {
  ParentClassViewController::viewDidAppear(animated);
  if (tableV_) view()->bringSubviewToFront(tableV_);
}

std::string PersonalSHomeViewController::titleOf(int section) const {
  if (section < 0 || static_cast<size_t>(section) >= showListArr_.size()) return {};
  return showListArr_[section];
}

std::shared_ptr<PersonalServerceView> PersonalSHomeViewController::header(int section) const {
  // The result is also null for a slot that exists but was not filled yet, since
  // viewForHeaderInSection can grow the array past sections not asked for.
  if (section < 0 || static_cast<size_t>(section) >= serviceViewArr_.size()) return nullptr;
  return serviceViewArr_[section];
}

int PersonalSHomeViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return static_cast<int>(showListArr_.size());
}

int PersonalSHomeViewController::numberOfRowsInSection(platform::ui::TableView&, int section) {
  auto head = header(section);
  const Section* s = sectionNamed(titleOf(section));
  // A section has no rows until its header exists and is open. The insertions and deletions in
  // onclicksection rely on this count changing between 0 and 2 with the flag.
  return head && s && s->opens && head->isOpen() ? 2 : 0;
}

std::optional<double> PersonalSHomeViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> PersonalSHomeViewController::heightForHeaderInSection(
    platform::ui::TableView&, int) {
  return kRowHeight;
}

std::optional<double> PersonalSHomeViewController::heightForFooterInSection(
    platform::ui::TableView&, int) {
  return 0;
}

platform::ui::ViewPtr PersonalSHomeViewController::viewForHeaderInSection(platform::ui::TableView&,
                                                                          int section) {
  if (section < 0) return nullptr;
  // Sections may be asked for in any order: if section 2 comes first, the array grows to three
  // slots, with 0 and 1 null.
  if (serviceViewArr_.size() <= static_cast<size_t>(section)) serviceViewArr_.resize(section + 1);
  auto& head = serviceViewArr_[section];
  // A header is made once per section and then reused, because it holds the open flag; a fresh one
  // each time would close the section when it scrolls back into view.
  if (!head) {
    head = PersonalServerceView::make(Rect(0, 0, view()->frame().width(), kRowHeight));
    head->setBackgroundColor(platform::ui::Color::whiteColor());
    head->setDelegate(sharedAs<PersonalSHomeViewController>());
    head->setSection(section);
  } else {
    // A tap swaps the mark even in a section that does not open, where the flag stays false, so
    // the mark is drawn again from the flag.
    head->showMarkOfState();
  }
  const std::string title = titleOf(section);
  head->setTitle(title);
  head->serverceL()->setText(title);
  if (const Section* s = sectionNamed(title)) {
    head->serverceImageV()->setFrame(s->iconFrame);
    head->serverceImageV()->setImage(platform::ui::Image::named(s->icon));
    head->arrowImageV()->setHidden(!s->opens);
  }
  return head;
}

platform::ui::TableViewCellPtr PersonalSHomeViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<PersonalSHomeTableViewCell>(
      table.dequeueReusableCell(PersonalSHomeTableViewCell::kIdentifier));
  if (!cell) cell = std::make_shared<PersonalSHomeTableViewCell>();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const auto grey = Color_Process::colorWithHexString("878b80");
  cell->label()->setTextColor(grey);
  cell->label()->setFont(platform::ui::Font::systemFont(14));
  const auto& field = cell->searchTF();
  field->setTextColor(grey);
  field->setDelegate(sharedAs<PersonalSHomeViewController>());
  cell->lineImageV()->setFrame(Rect(15, 39.5, 305, 0.5));
  cell->lineImageV()->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  if (auto picture = platform::ui::Image::named("客户服务_查询"))
    cell->searchImageV()->setImage(picture->stretchable(22, 15));
  cell->button()->setTitleColor(Color_Process::colorWithHexString("d46d19"));

  const std::string title = titleOf(path.section);
  const Section* s = sectionNamed(title);
  const char* caption = s && path.row >= 0 && path.row < 2 ? s->captions[path.row] : "";
  // An empty caption is what marks a search row; the label and the search controls are then shown
  // or hidden as opposites, since a reused cell may come from either kind.
  const bool search = *caption == '\0';
  cell->label()->setHidden(search);
  cell->label()->setText(caption);
  cell->searchImageV()->setHidden(!search);
  field->setHidden(!search);
  cell->button()->setHidden(!search);
  // A reused button may still carry the action of its former row. Without this removal, one tap
  // could start both searches.
  cell->button()->removeTarget(this, platform::ui::kControlEventTouchUpInside);
  // A reused row first keeps the text of the search it showed.
  if (field->tag() != 0) typedTexts_[field->tag()] = field->text();
  field->removeTarget(this, platform::ui::kControlEventEditingChanged);
  if (search) {
    const bool application = title == kUnderwriting;
    const int64_t tag = application ? kApplicationFieldTag : kPolicyFieldTag;
    field->setPlaceholder(application ? "请输入投保单号" : "请输入保单号");
    field->setTag(tag);
    // The first time a search row is shown, the lookup creates an empty entry, so the field starts
    // blank.
    field->setText(typedTexts_[tag]);
    field->addTarget(sharedAs<PersonalSHomeViewController>(), &PersonalSHomeViewController::typed,
                     platform::ui::kControlEventEditingChanged);
    field->setOutletName(application ? "applicationField" : "policyField");
    // Each button's tag must be its field's tag plus 10, as searchText subtracts 10 to find the
    // field: 12 leads to 2 and 112 to 102.
    cell->button()->setTag(application ? kApplicationButtonTag : kPolicyButtonTag);
    cell->button()->setOutletName(application ? "applicationSearch" : "policySearch");
    // Return in the field searches, as the row's button does.
    field->setSearchButton(cell->button());
    cell->button()->addTarget(sharedAs<PersonalSHomeViewController>(),
                              application ? &PersonalSHomeViewController::onButton
                                          : &PersonalSHomeViewController::onButton1,
                              platform::ui::kControlEventTouchUpInside);
  } else {
    field->setText("");
    field->setSearchButton({});
    field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
    // With tag 0 the hidden field is no longer found by a search button, and neither typed nor the
    // next reuse stores its empty text. The search text it held was saved above, before the tag
    // changed.
    field->setTag(0);
    field->setOutletName("");
    cell->button()->setTag(0);
    cell->button()->setOutletName("");
  }
  return cell;
}

std::optional<platform::ui::IndexPath> PersonalSHomeViewController::willSelectRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  const Section* s = sectionNamed(titleOf(path.section));
  // The row is checked before it indexes the two-element array. In the first section row 0 passes,
  // while row 1 has no screen and is refused.
  if (!s || path.row < 0 || path.row > 1 || *s->screens[path.row] == '\0') return std::nullopt;
  return path;
}

void PersonalSHomeViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& path) {
  // Repeating the check guarantees that the section exists and the row is 0 or 1, which the next
  // line relies on without testing.
  if (!willSelectRowAtIndexPath(table, path)) return;
  push(sectionNamed(titleOf(path.section))->screens[path.row]);
}

void PersonalSHomeViewController::push(const std::string& className, const nlohmann::json& setup) {
  std::string error;
  auto screen = kit::makeScreen(className, setup, error);
  auto stack = navigationController();
  // A screen that cannot be made, or a missing navigation stack, ends in a log line only; the user
  // stays on this tab.
  if (!screen || !stack) return platform::log("service tab", className + ": " + error);
  stack->pushViewController(screen, true);
}

void PersonalSHomeViewController::onclicksection(int section) {
  const std::string title = titleOf(section);
  if (title.empty()) return;
  // The two sections without rows return before the flag is touched, so they stay closed for good.
  if (title == kProblemCases) {
    if (auto stack = navigationController())
      stack->pushViewController(std::make_shared<QuestionViewController>(), true);
    return;
  }
  if (title == kCoupons) return push("CouponViewController");
  auto head = header(section);
  if (!head) return;
  // The flag is flipped before the table is told, because numberOfRowsInSection reads it: on
  // opening, the count must already be 2 when the two rows are inserted, and on closing 0 when
  // they are deleted.
  head->setIsOpen(!head->isOpen());
  const std::vector<platform::ui::IndexPath> rows = {{section, 0}, {section, 1}};
  if (head->isOpen())
    tableV_->insertRowsAtIndexPaths(rows, platform::ui::TableViewRowAnimation::Fade);
  else
    tableV_->deleteRowsAtIndexPaths(rows, platform::ui::TableViewRowAnimation::Fade);
}

std::optional<std::string> PersonalSHomeViewController::searchText(platform::ui::Control& sender) {
  auto field =
      std::dynamic_pointer_cast<platform::ui::TextField>(view()->viewWithTag(sender.tag() - 10));
  // Giving up the focus sends the keyboard away, which in turn lets hideKeyboard restore the table
  // before a detail screen is pushed.
  if (field) field->resignFirstResponder();
  const std::optional<std::string> text =
      field ? std::optional<std::string>(field->text()) : std::nullopt;
  if (SharedInstance::isEmptyOrNull(text)) {
    kit::showAlert("请输入保单号");
    return std::nullopt;
  }
  return text;
}

void PersonalSHomeViewController::typed(platform::ui::Control& control) {
  // Saving at each change keeps the text even if the row is scrolled away and its cell goes to
  // another row.
  if (auto field = dynamic_cast<platform::ui::TextField*>(&control); field && field->tag() != 0)
    typedTexts_[field->tag()] = field->text();
}

void PersonalSHomeViewController::onButton(platform::ui::Control& sender) {
  if (auto text = searchText(sender)) netWork(*text);
}

void PersonalSHomeViewController::onButton1(platform::ui::Control& sender) {
  if (auto text = searchText(sender)) netWork1(*text);
}

void PersonalSHomeViewController::searched(const char* detailClass, nlohmann::json body,
                                           const nlohmann::json& answer) {
  // Any other code ends here without a message of its own, as the request layer has already shown
  // the server's text.
  if (codeText(answer) != "200") return;
  push(detailClass,
       {{"isSingle", true}, {"resouceDic", answer}, {"parameterDic", std::move(body)}});
}

namespace {

// The quick searches show the server's text on a refusal and the reason in
// an alert after a failure ("网络异常", or the layer's words for an answer
// that could not be read): the search is an action, the screen stays.
const kit::RequestOptions kSearchOptions{.overlayText = "获取中,请稍候"};

}  // namespace

void PersonalSHomeViewController::netWork(const std::string& sendCode) {
  nlohmann::json body = {{"sendCode", sendCode}};
  // The callback keeps its own copy of the body because the detail screen receives the parameters
  // together with the answer. It uses a bare this, which is why requests_ is declared last and
  // destroyed before the other members.
  requests_.send(service::codes::kApplicationDetail, body, kSearchOptions,
                 [this, body](const nlohmann::json& answer) {
                   searched("BaoDanDetailViewController", body, answer);
                 });
}

// Works as netWork does, but with the policy number under its own key and another service code and
// detail screen.
void PersonalSHomeViewController::netWork1(const std::string& policyCode) {
  nlohmann::json body = {{"policyCode", policyCode}};
  requests_.send(service::codes::kPaymentDetail, body, kSearchOptions,
                 [this, body](const nlohmann::json& answer) {
                   searched("BaoDanJiaoFeiViewController", body, answer);
                 });
}

// Editing is allowed on every path; the early returns only leave the layout as it is when the
// table, the field's row or the keyboard height is not known.
bool PersonalSHomeViewController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
  if (!tableV_) return true;
  // The field's row: its cell is the field's superview or the one above.
  platform::ui::ViewPtr cell = field.superview();
  if (cell && !std::dynamic_pointer_cast<PersonalSHomeTableViewCell>(cell))
    cell = cell->superview();
  auto tableCell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(cell);
  auto path = tableCell ? tableV_->indexPathForCell(*tableCell) : std::nullopt;
  if (!path) return true;
  const double keys = kit::keyboardHeight();
  if (keys <= 0) return true;
  // The form's rule for the keys scrolls the field's row above them. Where
  // the table leaves too little room there for the row under its section's
  // title (pinned over it) on a 480-point screen, the table takes the user
  // header's place while the field is edited and the header steps aside:
  // never does the table slide under it.
  const double needed = kRowHeight + kRowHeight + kKeyboardGap;
  const double keysTop = screenHeight() - keys;
  // Measured from the resting frame in window coordinates, not from the current one, so moving
  // between fields while the table is raised gives the same decision. With keys 216 high and the
  // table's top at 214, a 480-point screen shows 480 - 216 - 214 = 50 points, less than the 93
  // needed, and the table is raised; a 568-point screen shows 138 and it stays.
  const double shown = keysTop - view()->convertRect(tableFrame(kHeaderTop), nullptr).minY();
  const bool raise = shown < needed;
  setHeaderStepsAside(raise);
  tableV_->setFrame(raise ? raisedTableFrame() : tableFrame(kHeaderTop));
  // Set whenever the keys are up for a field, even if the table kept its resting frame.
  isAlreadyUp_ = true;
  return true;
}

Rect PersonalSHomeViewController::raisedTableFrame() {
  const Rect resting = tableFrame(kHeaderTop);
  // Only the top edge moves. On a 480-point screen the resting table spans 150 to 366, and the
  // raised one 0 to 366.
  return Rect(0, 0, resting.width(), resting.maxY());
}

void PersonalSHomeViewController::setHeaderStepsAside(bool aside) {
  // What lies over the band above the table (the user header the tab
  // controller lays there) is hidden while the table takes its place.
  if (aside) {
    // Views that are already hidden are passed over. This keeps a second call from listing a view
    // twice, and keeps the restoring pass from revealing something hidden for another reason.
    for (const auto& sub : view()->subviews())
      if (sub != tableV_ && !sub->isHidden() && sub->frame().maxY() <= kHeaderTop + 0.5) {
        sub->setHidden(true);
        steppedAside_.push_back(sub);
      }
    return;
  }
  // The list holds weak pointers, so a view released in the meantime is skipped. Clearing it
  // afterwards makes a repeated restore do nothing.
  for (const auto& weak : steppedAside_)
    if (auto sub = weak.lock()) sub->setHidden(false);
  steppedAside_.clear();
}

bool PersonalSHomeViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  // Ending the edit here does not touch the layout; that follows from the keyboard's hide
  // notification through hideKeyboard.
  field.resignFirstResponder();
  return true;
}

// Runs for every keyboard hide while the screen lives, including those from fields elsewhere. If
// nothing was raised, it sets the same frame again and finds no views to show.
void PersonalSHomeViewController::hideKeyboard() {
  if (!tableV_) return;
  // The table goes back under the user header; the form's rule for the
  // keys puts its rows back where they were.
  setHeaderStepsAside(false);
  tableV_->setFrame(tableFrame(kHeaderTop));
  isAlreadyUp_ = false;
}
