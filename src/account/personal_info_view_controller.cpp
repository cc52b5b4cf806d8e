/*
 * Shows the agent's record as nine rows of caption and value. The rows are laid out empty first;
 * the answer to the request is stored in the shared session object, and fillInfo reads it back
 * from there into the labels. The record key kept as each value label's restoration identifier
 * links the two steps, so layOut has to run before the answer is handled.
 */
#include "account/personal_info_view_controller.h"

#include <cstdio>
#include <cstdlib>

#include "kit/alerts.h"
#include "kit/date_calculate.h"
#include "kit/look.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Rect;

// The interface file's rows: caption and the agent record's member.
constexpr std::pair<const char*, const char*> kInfoRows[] = {
    {"姓名", "agentRealName"}, {"工号", "agentCode"},     {"性别", "gender"},
    {"年龄", "birthday"},      {"证件号码", "certiCode"}, {"机构", "organName"},
    {"部门", "deptName"},      {"手机", "phone"},         {"邮箱", "email"},
};
constexpr double kRowHeight = 36;

// A text as it is; any other value as "%lf" of its number.
std::string shownInfoValue(const nlohmann::json& value) {
  // Text passes unchanged, while 42 becomes "42.000000", true "1.000000" and null "0.000000".
  if (value.is_string()) return value.get<std::string>();
  double number = 0;
  if (value.is_number()) number = value.get<double>();
  if (value.is_boolean()) number = value.get<bool>() ? 1 : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%lf", number);
  return text;
}

}  // namespace

void PersonalInfoViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  layOut();
  getUserTotalInformaion();
}

void PersonalInfoViewController::layOut() {
  const double width = platform::ui::Screen::main().bounds().width();
  auto root = view();
  double y = 10;
  for (const auto& [caption, key] : kInfoRows) {
    auto title = std::make_shared<platform::ui::Label>(Rect(15, y, 90, kRowHeight));
    title->setText(caption);
    title->setFont(platform::ui::Font::systemFont(15));
    root->addSubview(title);
    auto value = std::make_shared<platform::ui::Label>(Rect(105, y, width - 120, kRowHeight));
    // The tag sets values apart from captions, which viewWillAppear needs for the colours; the
    // identifier names the record member for fillInfo. Captions get neither.
    value->setTag(kValueTag);
    value->setRestorationIdentifier(key);
    value->setFont(platform::ui::Font::systemFont(15));
    root->addSubview(value);
    y += kRowHeight;
  }
}

void PersonalInfoViewController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  for (const auto& subview : view()->subviews())
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(subview))
      label->setTextColor(label->tag() != 0 ? kit::look::valueText() : kit::look::labelText());
}

void PersonalInfoViewController::viewDidAppear(bool animated) {
  UINavigationExtends::viewDidAppear(animated);
  view()->setNeedsDisplay();
}

void PersonalInfoViewController::getUserTotalInformaion() {
  requests_.send(
      service::codes::kPersonalInfo,
      {{"userId", SharedInstance::sharedInstance().userId().value_or("")}},
      // The record is the screen: without it, the failure state says why.
      {.overlayText = "获取中,请稍候", .fallbackText = "获取失败!", .definesScreen = true},
      [this](const nlohmann::json& result) {
        // Stored before fillInfo runs, because fillInfo takes the record from the session and not
        // from this answer.
        SharedInstance::sharedInstance().setUserTotalInfoDic(service::member(result, "agentVO"));
        fillInfo();
      });
}

void PersonalInfoViewController::fillInfo() {
  const nlohmann::json record = SharedInstance::sharedInstance().userTotalInfoDic();
  if (!record.is_object()) return;
  std::shared_ptr<platform::ui::Label> gender, birthday;
  for (const auto& subview : view()->subviews()) {
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(subview);
    if (!label) continue;
    const std::string& key = label->restorationIdentifier();
    // The const record must not be indexed with a key it lacks, so such rows are skipped and keep
    // their text.
    if (key.empty() || !record.contains(key)) continue;
    label->setText(shownInfoValue(record[key]));
    if (key == "gender") gender = label;
    if (key == "birthday") birthday = label;
  }
  // Gender and birthday are converted from the raw text the loop has just written. A label is
  // remembered only when its member was present, so a repeated run does not convert text that is
  // already converted.
  if (gender) gender->setText(gender->text() == "M" ? "男" : "女");
  if (birthday) {
    // Milliseconds since 1970, read by the text's leading digits.
    const double milliseconds = std::strtod(birthday->text().c_str(), nullptr);
    // ageByBirthday is given seconds: "631152000000" becomes 631152000, the start of 1990 in UTC.
    birthday->setText(DateCalculate::ageByBirthday(milliseconds / 1000));
  }
}
