/*
 * Takes an agent code and a choice of business, asks for the first page of the payment list and
 * opens the list screen with the reply. viewDidLoad builds the form first and then styles it by
 * tag, so the tags given in buildInterface and those looked up in viewDidLoad have to match. The
 * search button leads through onBtn, which checks the code, to netWork, which sends the request
 * and pushes the list on success.
 */
#include "policy/bao_dan_search_view_controller.h"

#include "kit/alerts.h"
#include "kit/keyboard_rule.h"
#include "kit/weak_action.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "policy/bao_dan_jiao_fei_table_view_controller.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_support.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

void BaoDanSearchViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("保单缴费查询");
  // This comes first because it creates daiMaTF_ and the tagged views that the rest of the method
  // uses.
  buildInterface();
  auto& root = *view();
  inquiry::tintLabels(root, 1, 2, "777d6f");
  inquiry::tintLabels(root, 11, 13, "888888");
  for (int64_t tag : {1, 2, 11, 12, 13})
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(root.viewWithTag(tag)))
      label->setFont(platform::ui::Font::systemFont(14));
  // The casts yield null for a tag that is absent or belongs to another kind of view, so a changed
  // layout loses its styling here without a crash.
  if (auto frame = std::dynamic_pointer_cast<platform::ui::ImageView>(root.viewWithTag(21)))
    frame->setImage(inquiry::stretchable(" 客户服务_输入框", 17, 19));
  if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(root.viewWithTag(31)))
    inquiry::styleSearchButton(*button);
  inquiry::paintViews(root, 41, 41, "cccccc");
  if (auto card = std::dynamic_pointer_cast<platform::ui::ImageView>(root.viewWithTag(51)))
    card->setImage(inquiry::stretchable("承保进度带阴影低", 27, 11));
  inquiry::tintLabels(root, 103, 103, "d46d19");
  inquiry::tintLabels(root, 104, 104, "897e72");
  daiMaTF_->setDelegate(sharedAs<BaoDanSearchViewController>());
  daiMaTF_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  // The field starts with the session's agent code, or blank when there is none; the user can
  // change it before searching.
  daiMaTF_->setText(SharedInstance::sharedInstance().agentCode().value_or(""));
}

// The interface file's layout: a card with the agent code and the business
// choice, the search button and a note under it.
void BaoDanSearchViewController::buildInterface() {
  using inquiry::addLabel;
  const double w = platform::ui::Screen::main().bounds().width();
  // The lowest label added below ends at 224 + 24 = 248, ten points short of the 258 given here; a
  // longer form needs this number raised.
  auto& root = inquiry::addFormScroll(*view(), 258);
  auto self = sharedAs<BaoDanSearchViewController>();
  // The card goes in before the labels and fields so that they are drawn over it.
  inquiry::addImage(root, Rect(10, 10, w - 20, 120), 51);
  addLabel(root, Rect(20, 20, 80, 40), {"业务员代码", 1});
  inquiry::addImage(root, Rect(100, 20, w - 120, 40), 21);
  // The field sits 8 points inside the frame picture on both sides: the frame spans 100 to w - 20,
  // the field 108 to w - 28.
  daiMaTF_ = inquiry::addField(root, Rect(108, 20, w - 136, 40), "daiMaTF", "请输入业务员代码");
  inquiry::addRule(root, Rect(20, 68, w - 40, 0.5), 41);
  addLabel(root, Rect(20, 76, 80, 40), {"业务类型", 2});
  choice_.build(root, 100, 76);
  auto search = inquiry::addButton(root, Rect(20, 150, w - 40, 44), 31, "查询", "searchBtn");
  kit::markFormEnd(search);
  addLabel(root, Rect(20, 200, 40, 24), {"提示:", 103, "", "", 12});
  addLabel(root, Rect(60, 200, w - 80, 24), {"查询结果为保单的应缴信息", 104, "", "", 12});
  addLabel(root, Rect(20, 224, w - 40, 24), {"本人业务为本人签单的保单", 13, "", "", 12});

  constexpr unsigned kTap = platform::ui::kControlEventTouchUpInside;
  // Both choice buttons share one handler, and the weak actions keep the buttons from owning the
  // controller that owns them through its view.
  choice_.personalButton()->addAction(kTap,
                                      weakAction(self, &BaoDanSearchViewController::onSelectBtn));
  choice_.associationalButton()->addAction(
      kTap, weakAction(self, &BaoDanSearchViewController::onSelectBtn));
  search->addAction(kTap, weakAction(self, &BaoDanSearchViewController::onBtn));
}

// The sender is ignored: a tap on either button calls move(), including a tap on the one already
// chosen.
void BaoDanSearchViewController::onSelectBtn(platform::ui::Control&) {
  choice_.move();
}

// The return key only puts the keyboard away; the search starts from the button alone.
bool BaoDanSearchViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void BaoDanSearchViewController::touchesBegan(const platform::ui::TouchList&,
                                              const platform::ui::Event&) {
  daiMaTF_->resignFirstResponder();
}

void BaoDanSearchViewController::onBtn(platform::ui::Control&) {
  daiMaTF_->resignFirstResponder();
  // An empty code ends here with the alert, so no request is sent for it.
  if (SharedInstance::isEmptyOrNull(daiMaTF_->text())) return kit::showAlert("请填写业务员代码");
  netWork();
}

void BaoDanSearchViewController::netWork() {
  // The body is built once and captured by the success handler, which keeps it alive until the
  // reply. The page number is the string "1", not a number.
  auto criteria = inquiry::share(
      {{"agentCode", daiMaTF_->text()}, {"isPerson", choice_.personal()}, {"pageNO", "1"}});
  requests_.send(service::codes::kPaymentList, *criteria, inquiry::requestOptions(),
                 {.success =
                      [this, criteria](const nlohmann::json& result) {
                        if (!policy_binding::codeIs200(result)) return;
                        auto list = std::make_shared<BaoDanJiaoFeiTableViewController>();
                        list->setTotalResouceDic(result);
                        // The list gets the criteria that were sent, not a fresh reading of the
                        // form, so edits made while the request was pending cannot part them from
                        // the result. Both setters run before the push, so the list has its data
                        // when its view loads.
                        list->setResouceDic(criteria);
                        if (auto nav = navigationController()) nav->pushViewController(list, true);
                      },
                  .refusal = inquiry::showRefusal});
}
