/*
 * Ties the class names of the premium screens to the code that makes them, so that other areas can
 * open them by name with a JSON setup. Screens that need starting values have a factory that
 * copies them from the setup into a new controller before handing it back. Forms that need only a
 * product share formFor, and productOf reads the product the same way for all of them.
 */
#include "premium/premium_screens.h"

#include "kit/screen_registry.h"
#include "premium/add_account_info_controller.h"
#include "premium/authorization_view_controller.h"
#include "premium/confirm_payment_controller.h"
#include "premium/deposit_premium_detail_view_controller.h"
#include "premium/deposit_premium_list_view_controller.h"
#include "premium/kx_calculation_view_controller.h"
#include "premium/kx_insurance_view_controller.h"
#include "premium/pay_success_view_controller.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"

namespace {

// The product an opener hands a form: {"productId", "productName", "isPremToIns"}.
std::shared_ptr<CbsProductVO> productOf(const nlohmann::json& setup) {
  // A new product is made on each call, so two screens opened with the same setup do not share
  // one.
  auto product = std::make_shared<CbsProductVO>();
  product->productId = service::integerValue(service::member(setup, "productId"));
  product->productName = service::textValue(service::member(setup, "productName"));
  product->isPremToIns = service::textValue(service::member(setup, "isPremToIns"));
  return product;
}

// Form needs a default constructor and a setProVOObj that takes the shared product.
template <class Form>
kit::ScreenPtr formFor(const nlohmann::json& setup) {
  auto form = std::make_shared<Form>();
  form->setProVOObj(productOf(setup));
  return form;
}

}  // namespace

void registerPremiumScreens() {
  kit::registerScreen<DepositPremiumListViewController>("DepositPremiumListViewController");
  kit::registerScreen<DepositPremiumPolicyListViewController>(
      "DepositPremiumPolicyListViewController");
  kit::registerScreen<KXInsuranceViewController>("KXInsuranceViewController");
  kit::registerScreen("KXCalculationViewController", formFor<KXCalculationViewController>);
  kit::registerScreen("DepositPremiumDetailViewController",
                      formFor<DepositPremiumDetailViewController>);
  kit::registerScreen("ConfirmPaymentController", [](const nlohmann::json& setup) {
    auto payment = std::make_shared<ConfirmPaymentController>();
    // value() falls back only when the key is missing. A setup that is not an object, or a value
    // of the wrong type such as the string "true" for isBaoFei, makes it throw.
    payment->setTotalDic(setup.value("totalDic", nlohmann::json::object()));
    payment->setProVOObj(productOf(setup.value("proVOObj", nlohmann::json::object())));
    payment->setIsBaoFei(setup.value("isBaoFei", false));
    return payment;
  });
  kit::registerScreen<authorizationViewController>("authorizationViewController");
  // A new account for the holder named in the setup's "accountName".
  kit::registerScreen("addAccountInfoController", [](const nlohmann::json& setup) {
    auto form = std::make_shared<addAccountInfoController>();
    form->setAccountName(service::textValue(service::member(setup, "accountName")));
    auto& data = DataBaseSharedInstance::sharedInstance();
    // Each list is set only when the database returns one; otherwise the form keeps what it was
    // constructed with.
    if (auto types = data.getAllAccountTypeModels()) form->setDataBank_TypeSArr(*types);
    if (auto banks = data.getAllBankAccountModels()) form->setDataBank_CodeArr(*banks);
    return form;
  });
  kit::registerScreen("PaySuccessViewController", [](const nlohmann::json& setup) {
    auto page = std::make_shared<PaySuccessViewController>();
    // A setup without "isSuccess" opens the success face, although the controller's own default is
    // false, so an opener reporting a failure must pass false.
    page->setIsSuccess(setup.value("isSuccess", true));
    page->setResouceDic(setup.value("resouceDic", nlohmann::json::object()));
    page->setIsChangeSuccess(setup.value("isChangeSuccess", true));
    // The product is never null on this path, even without "proVOObj". The delegate cannot come
    // through JSON: an opener that wants to hear of a repayment sets it on the page itself.
    page->setProVOObj(productOf(setup.value("proVOObj", nlohmann::json::object())));
    return page;
  });
}
