#pragma once

// The notices: a list screen that pages through the server's answers and
// hands a row over to its detail screen by class name.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/alert_object.h"
#include "kit/look.h"
#include "kit/screen_registry.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "platform/foundation/log.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

// One notice, as its opener describes it.
class NoticeScreen : public UINavigationExtends {
 public:
  void setNotice(std::string text) { notice_ = std::move(text); }
  const std::string& notice() const { return notice_; }

  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    view()->setBackgroundColor(kit::look::background());
    const double width = view()->bounds().width();
    auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect(10, 10, width - 20, 30));
    label->setFont(kit::look::rowFont());
    label->setTextColor(kit::look::valueText());
    label->setText(notice_);
    view()->addSubview(label);
  }

 private:
  std::string notice_;
};

// The notices, a page at a time: page 1 (under the overlay) when the view
// loads, the next one each time the list is pulled up past its end.
class NoticeListScreen : public UINavigationExtends, public TableObjDelegate {
 public:
  static constexpr double kRowHeight = 44;

  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    setTitle("通知");
    list_ = UIViewClass::make(view()->bounds());
    list_->addTableClass(list_->bounds(), platform::ui::TableViewStyle::Plain);
    list_->addObjAlertobjView(AlertObject::showlabelContext("没有此类信息"));
    list_->setDelegate(std::weak_ptr<TableObjDelegate>(sharedAs<NoticeListScreen>()));
    view()->addSubview(list_);
    HttpRequest(*list_);
  }

  // The page the list's pageNo names (raised by one before each load-more).
  // The answer comes only while the screen is shown: leaving cancels it.
  void HttpRequest(UIViewClass& list) override {
    requests_.send(
        service::codes::kInformationList, {{"pageNo", list.pageNo()}},
        {.overlayText = list.oneRequest() ? "获取中,请稍候" : "", .fallbackText = "获取失败"},
        {.success = [this](const nlohmann::json& result) { pageArrived(result); },
         .failure = [this] { pageFailed(); },
         .ending = [this] { ended(); }});
  }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int numberOfRowsInSection(platform::ui::TableView&, int) override {
    return static_cast<int>(list_->ObjectArray().size());
  }
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCell("notice");
    if (!cell)
      cell = std::make_shared<platform::ui::TableViewCell>(
          platform::ui::TableViewCellStyle::Default, "notice");
    const auto* title = list_->objectAt<std::string>(static_cast<size_t>(path.row));
    cell->textLabel()->setText(title ? *title : "");
    cell->textLabel()->setTextColor(kit::look::caption());
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&,
                                                const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  // A row hands over to its detail, by class name: the setup is what the
  // detail's maker reads ("title" becomes any screen's title).
  void didSelectRowAtIndexPath(platform::ui::TableView&,
                               const platform::ui::IndexPath& path) override {
    const auto* title = list_->objectAt<std::string>(static_cast<size_t>(path.row));
    if (!title) return;
    std::string error;
    if (!kit::openScreen("NoticeScreen", {{"notice", *title}, {"title", "通知详情"}}, error))
      platform::log("notice", error);
  }

  const std::shared_ptr<UIViewClass>& list() const { return list_; }

 private:
  void pageArrived(const nlohmann::json& result) {
    const auto& rows = service::member(result, "list");
    if (rows.is_array())
      for (const auto& row : rows)
        list_->ObjectArray().push_back(service::stringMember(row, "title"));
    const auto& pageSize = service::member(result, "pageSize");
    const auto& total = service::member(result, "totalCount");
    list_->setPageSize(pageSize.is_number_integer() ? pageSize.get<int64_t>() : 10);
    list_->isRemoveloadMoreView(rows, total.is_number_integer() ? total.get<int64_t>() : 0);
    list_->tableClass()->tableObj()->reloadData();
  }
  // The same page is asked for again at the next pull.
  void pageFailed() { list_->setPageNo(list_->pageNo() - 1); }
  // After any ending: the rows, or the empty text when there are none.
  void ended() { list_->setIsShow(true); }

  std::shared_ptr<UIViewClass> list_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};

// The area's register function: every screen under its class name.
inline void registerNoticeScreens() {
  kit::registerScreen<NoticeListScreen>("NoticeListScreen");
  // {"notice": the text to show}
  kit::registerScreen("NoticeScreen", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<NoticeScreen>();
    screen->setNotice(service::stringMember(setup, "notice"));
    return screen;
  });
}
