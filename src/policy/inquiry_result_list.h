#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/list_pages.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "policy/inquiry_support.h"

// What the two paged result lists of the inquiry searches share: the first
// answer and the criteria object handed over by the search, the next page
// number (2 at first, raised after each page that arrives with "200"), and
// the container whose rows are the answers' dictionaries. Further pages
// send the criteria object again with the page number written into it.
class InquiryResultList : public UINavigationExtends, public TableObjDelegate {
 public:
  struct Paging {
    const char* serviceCode;
    const char* listKey;  // the answer member with the rows
    const char* pageKey;  // the criteria member with the page number
  };

  explicit InquiryResultList(Paging paging) : paging_(paging) {}

  void setTotalResouceDic(nlohmann::json answer) { totalResouceDic_ = std::move(answer); }
  const nlohmann::json& totalResouceDic() const { return totalResouceDic_; }
  void setResouceDic(inquiry::SharedJson criteria) { resouceDic_ = std::move(criteria); }
  const inquiry::SharedJson& resouceDic() const { return resouceDic_; }
  int64_t pageNo() const { return pages_.page(); }
  const std::shared_ptr<UIViewClass>& classObj() const { return classObj_; }

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  void HttpRequest(UIViewClass& container) override;

 protected:
  kit::Requests& requests() { return requests_; }
  // Builds the container and shows the first answer's rows (the footer rule
  // applied), or its empty state when the answer holds none.
  void addContainer(const platform::ui::Rect& frame, const platform::ui::Rect& tableFrame);
  const nlohmann::json& rowAt(int index) const;

 private:
  Paging paging_;
  nlohmann::json totalResouceDic_ = nlohmann::json::object();
  inquiry::SharedJson resouceDic_ = inquiry::share(nlohmann::json::object());
  list_pages::Cursor pages_;
  std::shared_ptr<UIViewClass> classObj_;
  kit::Requests requests_{*this};  // last: it goes first
};
