/*
 * Registers the products screens under their names. Screens that need no input are registered by
 * type alone; the others get a factory that reads a value from the JSON setup and sets it before
 * handing the screen over, so it is in place when the view loads.
 */
#include "products/products_screens.h"

#include "kit/screen_registry.h"
#include "products/buy_insurance_controller.h"
#include "products/coupon_view_controller.h"
#include "products/get_records_controller.h"
#include "products/online_payment_controller.h"
#include "products/product_detail_view_controller.h"
#include "products/product_list_view_controller.h"
#include "products/product_type_controller.h"
#include "products/promotion_list_controller.h"
#include "products/promotiondetails_view_controller.h"
#include "products/purchase_records_controller.h"

void registerProductsScreens() {
  kit::registerScreen<CouponViewController>("CouponViewController");
  kit::registerScreen<PurchaseRecordsController>("PurchaseRecordsController");
  kit::registerScreen<GetRecordsController>("GetRecordsController");
  kit::registerScreen<BuyInsuranceController>("BuyInsuranceController");
  kit::registerScreen("OnlinePaymentController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<OnlinePaymentController>();
    // A missing key gives empty text, but value() throws when the key holds another JSON type or
    // when setup is not an object.
    screen->setPayUrlString(setup.value("payUrlString", std::string()));
    return screen;
  });
  kit::registerScreen<ProductTypeController>("ProductTypeController");
  kit::registerScreen<PromotionListController>("PromotionListController");
  kit::registerScreen("ProductListViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<ProductListViewController>();
    // The list sends this type in its request from viewDidLoad, so it can't be set later.
    screen->setProductType(setup.value("productType", std::string()));
    return screen;
  });
  kit::registerScreen("PromotiondetailsViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<PromotiondetailsViewController>();
    screen->setPromotionsId(setup.value("promotionsId", std::string()));
    return screen;
  });
  // The product's id in decimal, as text (a number is taken as well).
  kit::registerScreen("ProductDetailViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<ProductDetailViewController>();
    // Taken as raw JSON so that both kinds can be told apart: "42" and 42 each give the id "42". A
    // missing key, null or a fraction such as 4.5 fits neither branch and leaves the id empty.
    const auto id = setup.value("productId", nlohmann::json());
    if (id.is_string())
      screen->setProductId(id.get<std::string>());
    else if (id.is_number_integer())
      screen->setProductId(std::to_string(id.get<int64_t>()));
    return screen;
  });
}
