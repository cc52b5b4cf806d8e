/*
 * Shows one problem item: lays out captions and empty values, then requests the item with the
 * shared answer and binds the reply to the views by member name. The yes/no row is the exception,
 * being worked out from "needReturn" and set through huiXiaoL_.
 */
#include "policy/bao_dan_problem_view_controller.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_views.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

void BaoDanProblemViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("问题件详情");
  buildInterface();
  // Tinting finds labels by tag, so it has to follow buildInterface: captions carry 1 to 8, and
  // the values of the seven rows 11 to 17.
  inquiry::tintLabels(*view(), 1, 8, "897e72");
  inquiry::tintLabels(*view(), 11, 18, "282f24");
  // The page is this answer: when it fails, the failure state says why and
  // asks again.
  requests_.send(
      service::codes::kProblemItem, *resouceDic_, inquiry::screenOptions(),
      {.success =
           [this](const nlohmann::json& result) {
             // With another code the page keeps its captions and blank values.
             if (!policy_binding::codeIs200(result)) return;
             policy_binding::bindLabels(*view(), result, true);
             const auto& needReturn = service::member(result, "needReturn");
             // Only the string "Y" shows "是"; a missing member, a boolean true or a lower-case "y"
             // shows "否".
             huiXiaoL_->setText(needReturn.is_string() && needReturn == "Y" ? "是" : "否");
           },
       .refusal = inquiry::showRefusal});
}

void BaoDanProblemViewController::buildInterface() {
  const double w = platform::ui::Screen::main().bounds().width();
  auto& root = *view();
  // A null member marks the row whose value is not bound by name; its label is kept in huiXiaoL_
  // instead.
  constexpr std::pair<const char*, const char*> kRows[] = {
      {"问题件编号", "itemId"},      {"问题类型", "itemType"},  {"下发日期", "issueDate"},
      {"回复期限", "replyDeadline"}, {"处理状态", "itemState"}, {"处理人", "handlerName"},
      {"是否回销", nullptr}};
  double y = 10;
  int64_t tag = 1;
  for (const auto& [caption, member] : kRows) {
    inquiry::addLabel(root, Rect(15, y, 85, 30), {caption, tag});
    // A value's tag is its caption's plus 10, so "问题类型" has 2 and its value 12.
    auto value =
        inquiry::addLabel(root, Rect(110, y, w - 125, 30), {"", tag + 10, member ? member : ""});
    if (!member) {
      huiXiaoL_ = value;
      huiXiaoL_->setOutletName("huiXiaoL");
    }
    y += 32;
    ++tag;
  }
  // After seven rows of 32, y is 234 and the next tag would be 8, which this caption takes; the
  // text view beside it runs from 236 to 356.
  inquiry::addLabel(root, Rect(15, y, 85, 30), {"问题内容", 8});
  auto content = std::make_shared<platform::ui::TextView>(Rect(105, y + 2, w - 120, 120));
  content->setRestorationIdentifier("itemContent");
  content->setOutletName("itemContent");
  content->setEditable(false);
  content->setFont(platform::ui::Font::systemFont(14));
  content->setBackgroundColor(platform::ui::Color::clearColor());
  root.addSubview(content);
}
