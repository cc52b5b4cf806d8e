/*
 * Registers the customer screens with the kit, under the names their openers use, and hands it the
 * book's list reading and search rule. Screens that take nothing from their opener are registered
 * by type alone. The others have a factory that reads the JSON setup, fills the new screen from it
 * or from DataBaseSharedInstance, and returns it. Where the reference data gives no result, the
 * factory skips the setter and still returns the screen.
 */
#include "customers/customers_screens.h"

#include "customers/account_detail_view_controller.h"
#include "customers/area_pickers.h"
#include "customers/bank_area_pickers.h"
#include "customers/customer_book_list.h"
#include "customers/customer_search.h"
#include "customers/job_choose_view_controller.h"
#include "customers/my_custom_controller.h"
#include "customers/new_customer_controller.h"
#include "customers/revision_add_customer_controller.h"
#include "customers/revision_address_list_controller.h"
#include "customers/revision_my_customer_controller.h"
#include "customers/revision_purchased_s_controller.h"
#include "customers/revison_detail_customer_controller.h"
#include "kit/book_pick_list.h"
#include "kit/customer_picker.h"
#include "kit/screen_registry.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"

namespace {

// A person as an opener describes one: the texts it knows, by member name.
std::shared_ptr<Old_Prospective_CuModel> personOf(const nlohmann::json& setup) {
  // Only string members count: a missing key, a null or a number leaves the field without a value,
  // so {"name": "王芳", "phone": 138} gives a person with a name and no phone.
  auto person = Old_Prospective_CuModel::model();
  auto text = [&setup](const char* name) -> std::optional<std::string> {
    auto it = setup.find(name);
    if (it == setup.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  person->name = text("name");
  person->phone = text("phone");
  person->gender = text("gender");
  person->birthday = text("birthday");
  person->certiType = text("certiType");
  person->certiCode = text("certiCode");
  return person;
}

}  // namespace

void registerCustomersScreens() {
  // A form's pick list fetches the book as the book does, into its one store.
  kit::setBookListReading(customerListReading);
  // Pick lists match people with the same answersSearch as the customer lists, pinyin initials
  // included. The plain strings turn into optionals that hold a value, even when the string is
  // empty.
  kit::setBookSearchRule([](const std::string& name, const std::string& mobile,
                            const std::string& text) { return answersSearch(name, mobile, text); });
  // {"needReturnInfo": true}: the picker of campaign targets (kit::openCustomerPicker).
  kit::registerScreen(kit::kCustomerPickerClass, [](const nlohmann::json& setup) {
    auto book = std::make_shared<Revision_MyCustomerController>();
    auto picker = setup.find("needReturnInfo");
    // The type is tested before get<bool>(), which throws on anything but a boolean; a missing or
    // other value counts as false.
    book->setNeedReturnInfo(picker != setup.end() && picker->is_boolean() && picker->get<bool>());
    return book;
  });
  kit::registerScreen<Revision_AddCustomerController>("Revision_AddCustomerController");
  kit::registerScreen<Revision_AddressListController>("Revision_AddressListController");
  kit::registerScreen<Revison_DetailCustomerController>("Revison_DetailCustomerController");
  kit::registerScreen<Revision_PurchasedSController>("Revision_PurchasedSController");
  kit::registerScreen<MyCustomController>("MyCustomController");
  // {"userId", "serverCode" ("5004" or "5053"), "paramModel": {"name", "phone", "gender",
  // "birthday", "certiType", "certiCode"}}: the detail asks for the person's policies at once.
  kit::registerScreen("AccountDetailViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<AccountDetailViewController>();
    screen->setServerCode(service::stringMember(setup, "serverCode"));
    // contains() goes first because operator[] on a const json must not be given a missing key.
    // The conditional yields a value of its own, and the reference keeps it alive to the end of
    // the factory.
    const auto& id = setup.contains("userId") ? setup["userId"] : nlohmann::json();
    // Only a JSON integer is taken over: an id passed as the text "42" counts as 0.
    screen->setUserId(id.is_number_integer() ? id.get<int64_t>() : 0);
    if (auto person = setup.find("paramModel"); person != setup.end() && person->is_object())
      screen->setParamModel(personOf(*person));
    // The request goes out last, when code, id and person are set; a row tapped in
    // MyCustomController keeps the same order.
    screen->requestCustomerInfo();
    return screen;
  });
  kit::registerScreen("NewCustomerController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<NewCustomerController>();
    // value() gives the empty text for a missing key, but it needs a setup that is an object and,
    // where the key is present, a string.
    screen->setCouponId(setup.value("couponId", std::string()));
    screen->setCouponName(setup.value("couponName", std::string()));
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
    // std::nullopt as the parent asks for the provinces; the city screen below passes a province's
    // id to the same call.
    if (auto areas = DataBaseSharedInstance::sharedInstance().getAllAreaWithParentId(std::nullopt))
      screen->setDataSourceArr(*areas);
    return screen;
  });
  // {"provinceId"}: the cities and counties of that province.
  kit::registerScreen("CityAndCountyViewController", [](const nlohmann::json& setup) {
    auto& data = DataBaseSharedInstance::sharedInstance();
    const std::string id = service::stringMember(setup, "provinceId");
    auto screen = std::make_shared<CityAndCountyViewController>();
    if (auto cities = data.getAllAreaWithParentId(id)) screen->setCityArr(std::move(*cities));
    // The screen also gets the province's own record, found by comparing ids across the province
    // list. Without a match none is selected; with several, the last one stays.
    if (auto provinces = data.getAllAreaWithParentId(std::nullopt))
      for (const auto& province : *provinces)
        if (province && province->addAreaId == id) screen->setSelectedProvince(province);
    return screen;
  });
  // {"provinceId"}: the bank payment areas of that province.
  kit::registerScreen("BankCityAndCountyViewController", [](const nlohmann::json& setup) {
    auto& data = DataBaseSharedInstance::sharedInstance();
    const std::string id = service::stringMember(setup, "provinceId");
    auto screen = std::make_shared<BankCityAndCountyViewController>();
    if (auto cities = data.getAllBankAreaWithParentId(id)) screen->setCityArr(std::move(*cities));
    // The same search as for the cities above, but bank areas have their own calls and keep their
    // id in area_areaID.
    if (auto provinces = data.getAllBankAreaWithParentId(std::nullopt))
      for (const auto& province : *provinces)
        if (province && province->area_areaID == id) screen->setSelectedProvince(province);
    return screen;
  });
  kit::registerScreen("BankProvinceChooseViewController", [](const nlohmann::json&) {
    auto screen = std::make_shared<BankProvinceChooseViewController>();
    if (auto areas = DataBaseSharedInstance::sharedInstance().getAllAreaModels())
      screen->setDataSourceArr(std::make_shared<BankAreaList>(*areas));
    // This screen takes its list by shared pointer, so it gets a BankAreaList of its own, built
    // from the result.
    return screen;
  });
}
