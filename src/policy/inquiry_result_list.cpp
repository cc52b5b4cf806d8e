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
  pageNo_ = 2;
  classObj_ = inquiry::addResultContainer(
      *view(), frame, tableFrame, std::weak_ptr<TableObjDelegate>(sharedAs<InquiryResultList>()));
  inquiry::appendPage(*classObj_, totalResouceDic_, paging_.listKey);
  classObj_->tableClass()->tableObj()->reloadData();
}

const nlohmann::json& InquiryResultList::rowAt(int index) const {
  return inquiry::rowAt(*classObj_, static_cast<size_t>(index));
}

void InquiryResultList::HttpRequest(UIViewClass& container) {
  (*resouceDic_)[paging_.pageKey] = pageNo_;
  std::weak_ptr<InquiryResultList> weak = sharedAs<InquiryResultList>();
  const std::string listKey = paging_.listKey;
  inquiry::send({paging_.serviceCode, *resouceDic_, container.oneRequest(),
                 [weak, listKey](const nlohmann::json& result, bool ok) {
                   if (!ok) return inquiry::showAlert(inquiry::resultText(result));
                   auto self = weak.lock();
                   if (!self || !policy_binding::codeIs200(result)) return;
                   ++self->pageNo_;
                   self->classObj_->setPageSize(
                       service::integerValue(service::member(result, "pageSize")));
                   inquiry::appendPage(*self->classObj_, result, listKey);
                   self->classObj_->tableClass()->tableObj()->reloadData();
                 },
                 [weak] {
                   if (auto self = weak.lock()) self->classObj_->setIsShow(false);
                 }});
}
