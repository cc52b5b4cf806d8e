#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/customer_view.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"

// The learning documents of one category ("5054"), or the agent's favourite
// documents ("5057", the empty category code), page by page. A category
// whose first answer names two or more sub-categories gets a tab strip, one
// paged list container per tab (tag n × 100), each loaded on its first
// showing and kept as it is when the tabs change. A row opens the document;
// the bar button opens the download manager.
class KnowledgeListViewController : public UINavigationExtends,
                                    public tableSectionClassDelegate,
                                    public CustomerDelegate {
 public:
  static constexpr double kStripHeight = 47;
  static constexpr const char* kLoadingText = "获取中,请稍候";

  const std::string& docsType() const { return docsType_; }
  void setDocsType(std::string docsType) { docsType_ = std::move(docsType); }
  const std::vector<std::string>& childIdArr() const { return childIdArr_; }
  const std::vector<std::string>& childNameArr() const { return childNameArr_; }
  int64_t classTag() const { return classTag_; }
  const std::shared_ptr<CustomerView>& RmObj() const { return RmObj_; }
  // The container of tab n (from 1), when it is in the view.
  std::shared_ptr<UIViewClass> containerOfTab(int64_t tab);

  void viewDidLoad() override;
  void onDownloadBtn(platform::ui::Control& sender);
  void addUIViewClass();
  void OnclickCustomerTag(int64_t tag) override;
  // The tab left takes its page's request with it.
  void endTabsWork();

  // ---- the containers' questions
  void HttpRequest(UIViewClass& container) override;
  int numberOfSectionsInTableViewWithViewClassObj(platform::ui::TableView& table,
                                                  UIViewClass& container) override;
  int numberOfRowsInSectionClassObj(platform::ui::TableView& table, int section,
                                    UIViewClass& container) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPathClassObj(platform::ui::TableView& table,
                                                               const platform::ui::IndexPath& path,
                                                               UIViewClass& container) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  bool isFavourites() const { return docsType_.empty(); }
  void loaded(const std::weak_ptr<UIViewClass>& list, const nlohmann::json& result);
  void layoutTable(UIViewClass& container);
  void buildStrip();

  std::string docsType_;
  std::vector<std::string> childIdArr_;
  std::vector<std::string> childNameArr_;
  int64_t classTag_ = 1;
  std::shared_ptr<CustomerView> RmObj_;
  platform::ui::Rect rect_;
  bool oneRequest_ = false;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
