/*
 * Ties screen names to code that builds policy screens, so a screen can be opened by name with a
 * JSON setup. Screens that take no data are registered by type alone; the others get a factory
 * that makes the controller, copies the wanted members out of the setup through its setters and
 * hands the controller back. The small helpers at the top turn a missing or wrongly typed member
 * into a plain default, so the factories need no checks of their own. The member names are a
 * contract with whoever writes the setup.
 */
#include "policy/policy_screens.h"

#include <memory>

#include "kit/screen_registry.h"
#include "policy/bao_dan_detail_view_controller.h"
#include "policy/bao_dan_jiao_fei_table_view_controller.h"
#include "policy/bao_dan_jiao_fei_view_controller.h"
#include "policy/bao_dan_problem_table_view_controller.h"
#include "policy/bao_dan_problem_view_controller.h"
#include "policy/bao_dan_search_view_controller.h"
#include "policy/cheng_bao_status_view_controller.h"
#include "policy/cheng_bao_tabke_view_controller.h"
#include "policy/detail_insurance_controller.h"
#include "policy/hui_fang_fan_kui_view_controller.h"
#include "policy/hui_fang_result_view_controller.h"
#include "policy/insurance_management_view_controller.h"
#include "policy/policy_detail_vo_view_controller.h"
#include "service/codec/json_values.h"

namespace {

// An object member of a setup (an empty object when it has none).
nlohmann::json objectOf(const nlohmann::json& setup, const char* name) {
  // find gives end() for a setup that is not an object at all, so a null setup ends up as an empty
  // object too. The member is copied, so the screen does not depend on the setup living on.
  auto it = setup.find(name);
  return it != setup.end() && it->is_object() ? *it : nlohmann::json::object();
}

// Only a real JSON boolean counts: true gives true, while 1, "true" or a missing member gives
// false.
bool flagOf(const nlohmann::json& setup, const char* name) {
  auto it = setup.find(name);
  return it != setup.end() && it->is_boolean() && it->get<bool>();
}

// The result lists take the first answer and the criteria it was asked with.
template <class List>
void registerResultList(const char* name) {
  // The factory is the same for each list type; List needs only a default constructor and the two
  // setters. The odd spelling of the two keys has to match the setups that are passed in.
  kit::registerScreen(name, [](const nlohmann::json& setup) {
    auto list = std::make_shared<List>();
    list->setTotalResouceDic(objectOf(setup, "totalResouceDic"));
    list->setResouceDic(inquiry::share(objectOf(setup, "resouceDic")));
    return list;
  });
}

}  // namespace

// Registering again under another name means changing the callers too, as the string is what they
// open a screen by. The factories only run when a setup is handed to them, so nothing is built
// here.
void registerPolicyScreens() {
  kit::registerScreen<InsuranceManagementViewController>("InsuranceManagementViewController");
  // {"proposalDic": an application of the list, "typeId": its tab, 1 to 5}
  kit::registerScreen("DetailInsuranceController", [](const nlohmann::json& setup) {
    auto detail = std::make_shared<DetailInsuranceController>();
    detail->setProposalDic(objectOf(setup, "proposalDic"));
    auto typeId = setup.find("typeId");
    // Falls back to the first tab unless the member is a JSON integer: 3 stays 3, but "3" and 3.0
    // both give 1.
    detail->setTypeId(typeId != setup.end() && typeId->is_number_integer() ? typeId->get<int64_t>()
                                                                           : 1);
    return detail;
  });
  kit::registerScreen<HuiFangResultViewController>("HuiFangResultViewController");
  kit::registerScreen<HuiFangFanKuiViewController>("HuiFangFanKuiViewController");
  kit::registerScreen<ChengBaoStatusViewController>("ChengBaoStatusViewController");
  kit::registerScreen<BaoDanSearchViewController>("BaoDanSearchViewController");
  registerResultList<ChengBaoTabkeViewController>("ChengBaoTabkeViewController");
  registerResultList<BaoDanJiaoFeiTableViewController>("BaoDanJiaoFeiTableViewController");
  // {"isSingle", "resouceDic" (the "5059" answer), "parameterDic" (its body)}
  kit::registerScreen("BaoDanDetailViewController", [](const nlohmann::json& setup) {
    auto detail = std::make_shared<BaoDanDetailViewController>();
    // An absent "isSingle" means false, so a caller has to pass true explicitly.
    detail->setIsSingle(flagOf(setup, "isSingle"));
    detail->setResouceDic(objectOf(setup, "resouceDic"));
    detail->setParameterDic(objectOf(setup, "parameterDic"));
    return detail;
  });
  // {"isSingle", "resouceDic" (the "5064" answer), "parameterDic" (its body)}
  kit::registerScreen("BaoDanJiaoFeiViewController", [](const nlohmann::json& setup) {
    auto detail = std::make_shared<BaoDanJiaoFeiViewController>();
    detail->setIsSingle(flagOf(setup, "isSingle"));
    detail->setResouceDic(objectOf(setup, "resouceDic"));
    // The body that was sent travels with the answer, so the screen has both the result and the
    // question it belongs to.
    detail->setParameterDic(objectOf(setup, "parameterDic"));
    return detail;
  });
  // {"resouceDic": the application's "5059" answer}
  kit::registerScreen("BaoDanProblemTableViewController", [](const nlohmann::json& setup) {
    auto list = std::make_shared<BaoDanProblemTableViewController>();
    // A missing answer arrives as an empty object, not as null.
    list->setResouceDic(inquiry::share(objectOf(setup, "resouceDic")));
    return list;
  });
  // {"resouceDic": the application's answer with the item's "itemId"}
  kit::registerScreen("BaoDanProblemViewController", [](const nlohmann::json& setup) {
    auto item = std::make_shared<BaoDanProblemViewController>();
    item->setResouceDic(inquiry::share(objectOf(setup, "resouceDic")));
    return item;
  });
  // {"policyCode", "paramVO": a policy row of the customer book}
  kit::registerScreen("PolicyDetailVOViewController", [](const nlohmann::json& setup) {
    auto detail = std::make_shared<PolicyDetailVOViewController>();
    detail->setPolicyCode(service::stringMember(setup, "policyCode"));
    // The row is rebuilt from its dictionary form, because a setup carries JSON and not C++
    // objects. Its source later picks the service to ask, so the dictionary must keep that member.
    detail->setParamVO(PolicyListItemVO::initWithDictionary(objectOf(setup, "paramVO")));
    return detail;
  });
}
