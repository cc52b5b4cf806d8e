/*
 * Builds a list container and fetches its pages through the owning screen's requests. The
 * container itself carries the state: its page number goes into the request, its rows tell whether
 * a first page has come, and its loading flag is cleared at the end. The caller's success callback
 * has to put the rows into the container.
 */
#include "manage/paged_list.h"

#include "kit/alert_object.h"
#include "kit/alerts.h"
#include "service/codec/json_values.h"
#include "service/session/shared_instance.h"

namespace {

// Page 1 is the floor, so a failed first page keeps its number.
void stepPageBack(UIViewClass& list) {
  if (list.pageNo() > 1) list.setPageNo(list.pageNo() - 1);
}

}  // namespace

std::shared_ptr<UIViewClass> makePagedList(const platform::ui::Rect& frame,
                                           const platform::ui::Rect& tableFrame, int tag,
                                           const std::shared_ptr<TableObjDelegate>& screen) {
  auto list = UIViewClass::make(frame);
  list->setTag(tag);
  auto holder = list->addTableClass(tableFrame);
  holder->setBackgroundColor(platform::ui::Color::clearColor());
  auto table = holder->tableObj();
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundView(nullptr);
  table->setBackgroundColor(platform::ui::Color::clearColor());
  table->setBounces(true);
  table->setShowsHorizontalScrollIndicator(false);
  table->setShowsVerticalScrollIndicator(false);
  list->addObjAlertobjView(AlertObject::showImagetitle("", ""));
  // Held weakly, so the list does not keep its screen alive.
  list->setDelegate(std::weak_ptr<TableObjDelegate>(screen));
  return list;
}

void requestPage(kit::Requests& requests, const std::shared_ptr<UIViewClass>& list,
                 const std::string& serviceCode,
                 std::function<void(const nlohmann::json&)> success) {
  kit::RequestOptions options;
  if (list->oneRequest()) options.overlayText = "获取中,请稍候";
  // The first page makes the screen: without it the failure state says why
  // and asks for it again.
  options.definesScreen = list->ObjectArray().empty();
  // Holds the list weakly and does nothing once it has gone. The callback is copied here because
  // the send below moves the original away, and a retry needs it again. The requests object is
  // held by reference and must outlive the retry.
  options.retry = [&requests, weak = std::weak_ptr<UIViewClass>(list), serviceCode, success] {
    auto again = weak.lock();
    if (!again) return;
    again->setPageNo(1);
    requestPage(requests, again, serviceCode, success);
  };
  requests.send(serviceCode,
                {{"userId", SharedInstance::sharedInstance().userId().value_or("")},
                 {"pageNo", std::to_string(list->pageNo())}},
                options,
                {.success = std::move(success),
                 .refusal =
                     [list](const nlohmann::json& message) {
                       kit::showAlertOr(service::textValue(message), "获取失败!");
                       stepPageBack(*list);
                     },
                 .failure = [list] { stepPageBack(*list); },
                 .ending = [list] { list->setIsShow(false); }});
}
