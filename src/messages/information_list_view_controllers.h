#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/list_pages.h"
#include "kit/refresh_control.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"

// A category of news or greeting cards, a page at a time ("5087" with
// "type" and "pageNo"), more pages by pulling the list up. The page number
// moves only on success; the pull-up state ends however the request ends.
class InformationListScreen : public UINavigationExtends,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public RefreshControlDelegate {
 public:
  static constexpr const char* kLoadingText = "正在获取请稍候";

  void viewDidLoad() override;
  void netWork();
  // Ends the control's loading state, whichever direction it loads in.
  void returnControl();
  void refreshControlDidEngageRefreshDirection(RefreshControl& control, int direction) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;

  int64_t pageNo() const { return pages_.page(); }
  const nlohmann::json& resouceArr() const { return resouceArr_; }
  const std::shared_ptr<platform::ui::TableView>& tableV() const { return tableV_; }
  const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }

 protected:
  // The category sent as "type", the title, and the answer's item member.
  virtual std::string typeText() const = 0;
  virtual std::string categoryTitle() const = 0;
  virtual const char* itemMember() const = 0;

 private:
  void takeAnswer(const nlohmann::json& result);
  // A refused or failed first page shows the no-data picture.
  void refused(const nlohmann::json& message);
  void failed();

  list_pages::Cursor pages_;
  nlohmann::json resouceArr_ = nlohmann::json::array();
  std::shared_ptr<platform::ui::TableView> tableV_;
  std::shared_ptr<RefreshControl> refreshControl_;
  kit::Requests requests_{*this};  // last: it goes first
};

// The news of one category (50 to 55), rows of 85 points.
class MyInformationListViewController : public InformationListScreen {
 public:
  int64_t typeCount() const { return typeCount_; }
  void setTypeCount(int64_t type) { typeCount_ = type; }
  // The title of a news category; "" for any other value.
  static std::string titleOfCategory(int64_t type);

  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  // Opens the news page of the row, titled as this list.
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 protected:
  std::string typeText() const override { return std::to_string(typeCount_); }
  std::string categoryTitle() const override { return titleOfCategory(typeCount_); }
  const char* itemMember() const override { return "informationNewVO"; }

 private:
  int64_t typeCount_ = 0;
};

// The greeting cards of one category ("01" to "03"), rows of 205 points.
class MyGreetingCardListViewController : public InformationListScreen {
 public:
  const std::string& typeStr() const { return typeStr_; }
  void setTypeStr(std::string type) { typeStr_ = std::move(type); }
  static std::string titleOfCategory(const std::string& type);

  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  // Opens the card's page, titled as this list.
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 protected:
  std::string typeText() const override { return typeStr_; }
  std::string categoryTitle() const override { return titleOfCategory(typeStr_); }
  const char* itemMember() const override { return "informationCardVO"; }

 private:
  std::string typeStr_;
};
