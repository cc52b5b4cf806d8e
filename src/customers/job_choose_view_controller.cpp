/*
 * Shows occupations in a table and lets the person pick one, directly or after a keyword search at
 * the server. The table reads dataSourceArr_, while backupArr_ keeps the opener's list so that
 * search results can be undone. The search field sits on the navigation bar, outside the screen's
 * own view, and so has to be taken off when the screen disappears. The session's input controller
 * is parked in viewDidAppear and put back by restoreInputController on a pick or the back button.
 */
#include "customers/job_choose_view_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/weak_action.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

// The input screen kept aside while an occupation picker is shown (one for
// the process).
std::shared_ptr<platform::ui::ViewController>& savedInputController() {
  // Never destroyed by a static destructor: a screen is no object to end
  // after the rest of the process.
  static auto* saved = new std::shared_ptr<platform::ui::ViewController>;
  return *saved;
}

}  // namespace

void JobChooseViewController::viewDidLoad() {
  AreaListScreen::viewDidLoad();
  setTitle("职业选择");
  auto self = sharedAs<JobChooseViewController>();
  searchButton_ =
      std::make_shared<platform::ui::Button>(Rect(0, 0, 50, 35), platform::ui::ButtonType::Custom);
  searchButton_->setTitle("搜索");
  searchButton_->setTitleColor(platform::ui::Color::grayColor());
  searchButton_->titleLabel()->setFont(platform::ui::Font::systemFont(15));
  searchButton_->setOutletName("searchButton");
  searchButton_->addAction(platform::ui::kControlEventTouchUpInside,
                           weakAction(self, &JobChooseViewController::showSearchBar));
  navigationItem()->setRightBarButtonItem(
      platform::ui::BarButtonItem::withCustomView(searchButton_));

  search_ = std::make_shared<platform::ui::TextField>(Rect(80, 7, 150, 30));
  search_->setPlaceholder("请输入关键字");
  search_->setBackgroundColor(platform::ui::Color::whiteColor());
  search_->layer().setCornerRadius(8);
  search_->setReturnKeyType(platform::ui::ReturnKeyType::Search);
  search_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  search_->setOutletName("search");
  // The handler holds the screen weakly: the screen owns the field and the field its handler, so a
  // strong pointer would keep them alive in a circle.
  std::weak_ptr<JobChooseViewController> weak = self;
  search_->addAction(platform::ui::kControlEventEditingChanged, [weak](platform::ui::Control& c) {
    auto screen = weak.lock();
    auto* field = dynamic_cast<platform::ui::TextField*>(&c);
    if (screen && field) screen->textDidChange(*field);
  });
  // The opener has to set its list before the view loads: the backup is taken here only, and
  // clearing the field falls back to it.
  backupArr_ = dataSourceArr_;
  myTable_->reloadData();
}

void JobChooseViewController::viewDidAppear(bool animated) {
  AreaListScreen::viewDidAppear(animated);
  auto& session = SharedInstance::sharedInstance();
  // When the screen appears again, the session's controller may already be null; the test then
  // keeps the saved one from being overwritten with nothing.
  if (session.currentInputController()) {
    savedInputController() = session.currentInputController();
    session.setCurrentInputController(nullptr);
  }
}

void JobChooseViewController::viewWillDisappear(bool animated) {
  AreaListScreen::viewWillDisappear(animated);
  if (search_) search_->removeFromSuperview();
}

void JobChooseViewController::restoreInputController() {
  // The slot is emptied after use, so a second call does nothing and cannot replace an input
  // controller set in the session later.
  if (!savedInputController()) return;
  SharedInstance::sharedInstance().setCurrentInputController(savedInputController());
  savedInputController().reset();
}

void JobChooseViewController::backController(platform::ui::Control& sender) {
  // Leaving without a pick puts the input screen back as well.
  restoreInputController();
  AreaListScreen::backController(sender);
}

void JobChooseViewController::showSearchBar(platform::ui::Control&) {
  auto nav = navigationController();
  // Where the field is decides what a press does: off the bar, it is put there and nothing is
  // sent; on the bar, its text becomes the key.
  if (!search_->superview()) {
    if (nav) nav->navigationBar()->addSubview(search_);
    return;
  }
  searchKeyName_ = search_->text();
  netWorkJobInfo();
}

bool JobChooseViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  searchKeyName_ = field.text();
  netWorkJobInfo();
  return true;
}

void JobChooseViewController::textDidChange(platform::ui::TextField& field) {
  // Typing does not search by itself. Only an emptied field acts, and that needs no request.
  if (!field.text().empty()) return;
  dataSourceArr_ = backupArr_;
  myTable_->reloadData();
}

void JobChooseViewController::netWorkJobInfo() {
  if (searchKeyName_.empty()) return;
  // A search that fails says why in an alert (the server's text, or
  // "网络异常"); the list stays as it was, and the search key asks again.
  requests_.send(service::codes::kOccupationSearch, {{"jobName", searchKeyName_}},
                 {.overlayText = "搜索中,请稍候", .fallbackText = "获取职业信息失败"},
                 {.success = [this](const nlohmann::json& result) { searched(result); }});
}

void JobChooseViewController::searched(const nlohmann::json& result) {
  const auto& jobs = service::member(result, "jobs");
  if (!jobs.is_array() || jobs.empty()) return kit::showAlert("未能搜索到相关结果，请确认后再搜索");
  // The hits are gathered apart and then replace the list as a whole; without hits, the return
  // above leaves both the list and the field in place.
  std::vector<std::shared_ptr<JobModel>> found;
  for (const auto& entry : jobs) {
    auto job = JobModel::model();
    job->jobName = service::textValue(service::member(entry, "className"));
    job->jobCode = service::textValue(service::member(entry, "jobCode"));
    found.push_back(std::move(job));
  }
  dataSourceArr_ = std::move(found);
  myTable_->reloadData();
  // With the field off the bar, the next press of the search button shows it again, still holding
  // the keyword.
  search_->removeFromSuperview();
}

int JobChooseViewController::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(dataSourceArr_.size());
}

platform::ui::TableViewCellPtr JobChooseViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  auto cell = pickerCell(table);
  if (path.row >= 0 && path.row < static_cast<int>(dataSourceArr_.size())) {
    cell->textLabel()->setText(dataSourceArr_[path.row]->jobName);
    cell->textLabel()->setTextColor(Color_Process::colorWithHexString("#282f24"));
    cell->textLabel()->setFont(platform::ui::Font::systemFont(15));
  }
  return cell;
}

void JobChooseViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(dataSourceArr_.size())) return;
  // This copy of the shared pointer keeps the occupation alive until it is posted, whatever
  // becomes of the list.
  auto job = dataSourceArr_[path.row];
  // The input controller is back in the session before the pop and the notification, so whoever
  // receives the pick already finds it there.
  restoreInputController();
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
  platform::NotificationCenter::defaultCenter().post(kChosenNotification, job);
}
