#include "customers/customers_screens.h"

#include "customers/account_detail_view_controller.h"
#include "customers/area_pickers.h"
#include "customers/bank_area_pickers.h"
#include "customers/job_choose_view_controller.h"
#include "customers/my_custom_controller.h"
#include "customers/new_customer_controller.h"
#include "customers/revision_add_customer_controller.h"
#include "customers/revision_address_list_controller.h"
#include "customers/revision_my_customer_controller.h"
#include "customers/revision_purchased_s_controller.h"
#include "customers/revison_detail_customer_controller.h"
#include "kit/screen_registry.h"
#include "service/data/data_base_shared_instance.h"

void registerCustomersScreens() {
  kit::registerScreen<Revision_MyCustomerController>("Revision_MyCustomerController");
  kit::registerScreen<Revision_AddCustomerController>("Revision_AddCustomerController");
  kit::registerScreen<Revision_AddressListController>("Revision_AddressListController");
  kit::registerScreen<Revison_DetailCustomerController>("Revison_DetailCustomerController");
  kit::registerScreen<Revision_PurchasedSController>("Revision_PurchasedSController");
  kit::registerScreen<MyCustomController>("MyCustomController");
  kit::registerScreen("AccountDetailViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<AccountDetailViewController>();
    screen->setServerCode(setup.value("serverCode", std::string()));
    const auto& id = setup.contains("userId") ? setup["userId"] : nlohmann::json();
    screen->setUserId(id.is_number_integer() ? id.get<int64_t>() : 0);
    return screen;
  });
  kit::registerScreen("NewCustomerController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<NewCustomerController>();
    screen->setCouponId(setup.value("couponId", std::string()));
    return screen;
  });
  // The pickers start from the reference lists their openers pass.
  kit::registerScreen("JobChooseViewController", [](const nlohmann::json&) {
    auto screen = std::make_shared<JobChooseViewController>();
    if (auto jobs = DataBaseSharedInstance::sharedInstance().getAllKindsJob())
      screen->setDataSourceArr(*jobs);
    return screen;
  });
  kit::registerScreen("ProvinceChooseViewController", [](const nlohmann::json&) {
    auto screen = std::make_shared<ProvinceChooseViewController>();
    if (auto areas = DataBaseSharedInstance::sharedInstance().getAllAreaWithParentId(std::nullopt))
      screen->setDataSourceArr(*areas);
    return screen;
  });
  kit::registerScreen("BankProvinceChooseViewController", [](const nlohmann::json&) {
    auto screen = std::make_shared<BankProvinceChooseViewController>();
    if (auto areas = DataBaseSharedInstance::sharedInstance().getAllAreaModels())
      screen->setDataSourceArr(std::make_shared<BankAreaList>(*areas));
    return screen;
  });
}
