#include "products/products_screens.h"

#include "kit/screen_registry.h"
#include "products/buy_insurance_controller.h"
#include "products/coupon_view_controller.h"
#include "products/get_records_controller.h"
#include "products/online_payment_controller.h"
#include "products/purchase_records_controller.h"

void registerProductsScreens() {
  kit::registerScreen<CouponViewController>("CouponViewController");
  kit::registerScreen<PurchaseRecordsController>("PurchaseRecordsController");
  kit::registerScreen<GetRecordsController>("GetRecordsController");
  kit::registerScreen<BuyInsuranceController>("BuyInsuranceController");
  kit::registerScreen("OnlinePaymentController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<OnlinePaymentController>();
    screen->setPayUrlString(setup.value("payUrlString", std::string()));
    return screen;
  });
}
