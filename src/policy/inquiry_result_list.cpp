/*
 * Runs a result list from the search's first answer through its further pages. addContainer shows
 * the answer handed over, so both setters come before it; HttpRequest then fetches and appends one
 * page at a time.
 */
#include "policy/inquiry_result_list.h"

#include "policy/identifier_binding.h"
#include "policy/inquiry_list.h"
#include "service/codec/json_values.h"

int InquiryResultList::numberOfSectionsInTableView(platform::ui::TableView&) {
  return 1;
}

int InquiryResultList::numberOfRowsInSection(platform::ui::TableView&, int) {
  return classObj_ ? static_cast<int>(classObj_->ObjectArray().size()) : 0;
}

void InquiryResultList::addContainer(const platform::ui::Rect& frame,
                                     const platform::ui::Rect& tableFrame) {
  // Page 1 is already in totalResouceDic_, so the first request must ask for 2.
  pages_.setPage(2);
  classObj_ = inquiry::addResultContainer(
      *view(), frame, tableFrame, std::weak_ptr<TableObjDelegate>(sharedAs<InquiryResultList>()));
  inquiry::appendPage(*classObj_, totalResouceDic_, paging_.listKey);
  classObj_->tableClass()->tableObj()->reloadData();
  // The first answer is handled as any other: a search that found nothing
  // says so in the container's empty state rather than showing a blank table.
  classObj_->setIsShow(false);
}

// Needs addContainer to have run, as classObj_ is dereferenced here.
const nlohmann::json& InquiryResultList::rowAt(int index) const {
  return inquiry::rowAt(*classObj_, static_cast<size_t>(index));
}

// Writes the page number into the shared criteria object itself, so its other holders see it too;
// the object must not be null.
void InquiryResultList::HttpRequest(UIViewClass& container) {
  (*resouceDic_)[paging_.pageKey] = pages_.page();
  requests_.send(
      paging_.serviceCode, *resouceDic_, inquiry::requestOptions(container.oneRequest(), true),
      {.success =
           [this](const nlohmann::json& result) {
             // Leaves before the cursor moves, so the next request asks for the same page again.
             if (!policy_binding::codeIs200(result)) return;
             pages_.advance();
             classObj_->setPageSize(service::integerValue(service::member(result, "pageSize")));
             inquiry::appendPage(*classObj_, result, paging_.listKey);
             classObj_->tableClass()->tableObj()->reloadData();
           },
       .refusal = inquiry::showRefusal,
       .ending = [this] { classObj_->setIsShow(false); }});
}
