/*
 * Shows one customer's details in two tables behind a two-tab strip. fetchCustomerInfo keeps the
 * customer, forces the view to load and sends the request; the answer goes through answered, which
 * puts the tables back and restores the chosen tab, to transModel, which builds the rows.
 * typeFlag_ decides which extra rows appear, so it has to be set before the answer arrives.
 * transModel also writes the answered mobile into the shared customer record, which is later
 * passed on to the purchased policies screen.
 */
#include "customers/revison_detail_customer_controller.h"

#include <cmath>
#include <cstdlib>

#include "customers/revision_purchased_s_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"

using platform::ui::Rect;

namespace {

// Values of typeFlag_, the tab of the customer book the customer came from; they are not tabs of
// this screen, whose tags are 1 and 2.
constexpr int kTargetTab = 3;
constexpr int kOldTab = 1;

std::string answerText(const nlohmann::json& answer, const char* key) {
  return service::textValue(service::member(answer, key));
}

// The amount read as a number and cut toward zero ("%ld"); "0" when missing.
std::string wholeAmount(const nlohmann::json& answer, const char* key) {
  // Accepts both a JSON number and a numeric string: 1234.9 and "1234.9" give "1234", and -5.7
  // gives "-5". strtod stops at the first character it can't read, so "1,234" gives "1" and text
  // without a leading number gives "0".
  const auto& value = service::member(answer, key);
  double amount = 0;
  if (value.is_number()) amount = value.get<double>();
  if (value.is_string()) amount = std::strtod(value.get<std::string>().c_str(), nullptr);
  // strtod also reads "inf" and "nan"; neither can be converted to an integer, so both become 0.
  if (!std::isfinite(amount)) amount = 0;
  return std::to_string(static_cast<long>(std::trunc(amount)));
}

}  // namespace

void Revison_DetailCustomerController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("客户详情");
  const auto screen = platform::ui::Screen::main().bounds();
  auto self = sharedAs<Revison_DetailCustomerController>();
  RmObj_ = CustomerView::make(Rect(0, 0, screen.width(), kStripHeight), {"基本信息", "详细信息"});
  RmObj_->setClipsToBounds(true);
  RmObj_->setDelegate(std::weak_ptr<CustomerDelegate>(self));
  RmObj_->setOutletName("RmObj");
  view()->addSubview(RmObj_);
  // The tables start under the 47-point strip and end at 47 + height - 111 = height - 64; on a
  // 667-point screen they are 556 high.
  const Rect tables(0, kStripHeight, screen.width(), screen.height() - 111);
  basicT_ = Revision_DeCustomerT::make(tables, true);
  detailT_ = Revision_DeCustomerT::make(tables, false);
  basicT_->setOutletName("basicT");
  detailT_->setOutletName("detailT");
  basicT_->deCustomerT_Delegate = std::weak_ptr<Revision_DeCustomerTDelegate>(self);
  detailT_->deCustomerT_Delegate = std::weak_ptr<Revision_DeCustomerTDelegate>(self);
  // Only the first tab's table is attached here; detailT_ joins the view when an answer arrives.
  view()->addSubview(basicT_);
}

void Revison_DetailCustomerController::fetchCustomerInfo(
    std::shared_ptr<Old_Prospective_CuModel> customer, const std::string& serverCode,
    const std::string& isKaiMen) {
  oldInfoModel_ = std::move(customer);
  serverCode_ = serverCode;
  isKaiMen_ = isKaiMen;
  // Without a customer nothing is sent and the view isn't loaded, but the code and the flag have
  // already been stored.
  if (!oldInfoModel_) return;
  const auto& c = *oldInfoModel_;
  nlohmann::json body = {{"customerId", c.customerId},
                         {"isKaiMen", isKaiMen},
                         {"realName", c.name.value_or("")},
                         {"gender", c.gender.value_or("")},
                         {"certiType", c.certiType.value_or("")},
                         {"certiCode", c.certiCode.value_or("")},
                         {"birthday", c.birthday.value_or("")}};
  // Asking for the view runs viewDidLoad, which creates the strip and both tables. The request's
  // callbacks use them without a null test, so this has to come before the send.
  view();  // laid out before the push
  // The details are the screen: a refusal shows why, a failure after its
  // alert, and offers to ask again.
  requests_.send(serverCode, std::move(body),
                 {.overlayText = "正在获取,请稍候", .definesScreen = true},
                 {.success = [this](const nlohmann::json& result) { answered(result); },
                  .refusal = [this](const nlohmann::json&) { showNoData(); },
                  .failure = [this] { showNoData(); }});
}

void Revison_DetailCustomerController::showNoData() {
  // The tables leave the view but stay alive through basicT_ and detailT_, so an answer after a
  // retry can attach the same objects again.
  basicT_->removeFromSuperview();
  detailT_->removeFromSuperview();
  showNoData(true);
}

void Revison_DetailCustomerController::answered(const nlohmann::json& result) {
  // The rows take the place of a failure's no-data picture, on the tab
  // shown (chosen meanwhile, perhaps).
  showNoData(false);
  view()->addSubview(detailT_);
  view()->addSubview(basicT_);
  // Attaching the tables leaves basicT_ on top whichever tab is chosen, so the strip's current
  // index is applied again to set the order and the hidden flags.
  OnclickCustomerTag(RmObj_->currentIndex());
  transModel(result);
}

void Revison_DetailCustomerController::transModel(const nlohmann::json& answer) {
  const auto& name = service::member(answer, "realName");
  // A null name stays nullopt, distinct from an empty text; the gender below is handled alike.
  basicT_->customer_Name = name.is_null() ? std::nullopt : std::optional(service::textValue(name));
  const auto& gender = service::member(answer, "gender");
  basicT_->customer_Gender =
      gender.is_null() ? std::nullopt : std::optional(service::textValue(gender));

  std::vector<Revision_DeCustomerT::Row> basic = {{"手机", answerText(answer, "userName")},
                                                  {"家庭电话", answerText(answer, "contectTel")},
                                                  {"邮箱", answerText(answer, "email")},
                                                  {"生日", answerText(answer, "birthday")}};
  // Campaign targets get six rows here, the others four.
  if (typeFlag_ == kTargetTab) {
    basic.emplace_back("可转万能账户生存金金额", wholeAmount(answer, "transSurvFee"));
    basic.emplace_back("可转万能账户分红金金额", wholeAmount(answer, "dividendFee"));
  }
  std::vector<Revision_DeCustomerT::Row> detail = {{"姓名", answerText(answer, "realName")},
                                                   {"性别", answerText(answer, "gender")},
                                                   {"电话", answerText(answer, "userName")},
                                                   {"地址", answerText(answer, "address")},
                                                   {"邮箱", answerText(answer, "email")},
                                                   {"生日", answerText(answer, "birthday")},
                                                   {"证件类型", answerText(answer, "certiType")},
                                                   {"证件号码", answerText(answer, "certiCode")},
                                                   {"职业", answerText(answer, "jobName")},
                                                   {"公司名称", answerText(answer, "companyName")}};
  // The row has no value of its own, as it serves as the way to the policies. With it the table
  // has eleven rows, otherwise ten.
  if (typeFlag_ == kOldTab || typeFlag_ == kTargetTab) detail.emplace_back("已购产品", "");

  const auto& userName = service::member(answer, "userName");
  if (oldInfoModel_) {
    // The record is shared with whoever opened this screen, so the change shows there too. phone
    // is overwritten as well, because the purchased policies request sends it as "telphone"; a
    // null userName clears both.
    oldInfoModel_->userName =
        userName.is_null() ? std::nullopt : std::optional(service::textValue(userName));
    oldInfoModel_->phone = oldInfoModel_->userName;
  }
  basicT_->listDataArr = std::move(basic);
  detailT_->listDataArr = std::move(detail);
  // Both tables are reloaded, the hidden one too, since switching tabs only changes visibility and
  // order.
  basicT_->reloadData();
  detailT_->reloadData();
}

// Called by the strip on a tap and by answered. Any tag other than 1 or 2 leaves the tables as
// they are.
void Revison_DetailCustomerController::OnclickCustomerTag(int64_t tag) {
  if (tag != 1 && tag != 2) return;
  // The tab's table in front, the other hidden: covered, its rows would
  // still be laid out under it.
  basicT_->setHidden(tag != 1);
  detailT_->setHidden(tag != 2);
  view()->bringSubviewToFront(tag == 1 ? basicT_ : detailT_);
}

// Doesn't look at which cell was selected: each call opens the policies. The new screen gets the
// same customer record, including the mobile transModel stored in it.
void Revison_DetailCustomerController::didRevision_DeCustomerTCellSelected(
    Revision_DecustomerCell&) {
  auto policies = std::make_shared<Revision_PurchasedSController>();
  policies->setParamModel(oldInfoModel_);
  if (auto nav = navigationController()) nav->pushViewController(policies, true);
}
