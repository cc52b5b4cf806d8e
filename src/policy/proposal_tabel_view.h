#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/ui/table_view.h"

class ProposalTabelView;

// Told of a tap on an application.
class ProposalTabelViewDelegate {
 public:
  virtual ~ProposalTabelViewDelegate() = default;
  virtual void PR_tableView(ProposalTabelView& list, const platform::ui::IndexPath& path) = 0;
};

// The application management list, its own data source and delegate: one
// section of one 170-point row per shown application. proposalArr holds the
// whole last answer; items, always its first nDownload elements, are shown.
class ProposalTabelView : public platform::ui::TableView,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate {
 public:
  static constexpr size_t kStep = 10;

  ProposalTabelView(const platform::ui::Rect& frame, platform::ui::TableViewStyle style)
      : TableView(frame, style) {}
  // initWithFrame:style: — itself as delegate and data source, the vertical
  // indicator on, nothing shown.
  static std::shared_ptr<ProposalTabelView> make(const platform::ui::Rect& frame,
                                                 platform::ui::TableViewStyle style);

  // A new answer: the first ten at most are shown.
  void setProposalArr(nlohmann::json applications);
  const nlohmann::json& proposalArr() const { return proposalArr_; }
  const nlohmann::json& items() const { return items_; }
  nlohmann::json& items() { return items_; }
  size_t nDownload() const { return nDownload_; }
  void setNDownload(size_t n) { nDownload_ = n; }
  std::shared_ptr<ProposalTabelViewDelegate> PRdelegate() const { return PRdelegate_.lock(); }
  void setPRdelegate(std::weak_ptr<ProposalTabelViewDelegate> d) { PRdelegate_ = std::move(d); }

  using TableView::cellForRowAtIndexPath;
  using TableView::numberOfRowsInSection;
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
  void willDisplayHeaderView(platform::ui::TableView& table, platform::ui::View& view,
                             int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;

 private:
  nlohmann::json proposalArr_ = nlohmann::json::array();
  nlohmann::json items_ = nlohmann::json::array();
  size_t nDownload_ = 0;
  std::weak_ptr<ProposalTabelViewDelegate> PRdelegate_;
};
