// Return in an inquiry's search field searches, as its "查询" does, with
// what the field shows; typed at a desktop's keys.
#include "platform/render/host_input.h"
#include "platform/ui/keyboard.h"
#include "policy/policy_fixture.h"

namespace policytest {
namespace {

using nlohmann::json;

struct SearchRow {
  const char* className;
  json setup;
  const char* code;
  const char* member;  // the body's member that carries the text
  const char* text;
};

class SearchOnReturn : public PolicyScreenTest {};

TEST_F(SearchOnReturn, ReturnInTheSearchFieldSearches) {
  const SearchRow rows[] = {
      {"HuiFangResultViewController", json::object(), "5060", "inputStr", "王芳"},
      {"BaoDanDetailViewController", {{"isSingle", true}}, "5059", "sendCode", "10202600100231"},
      {"BaoDanJiaoFeiViewController", {{"isSingle", true}}, "5064", "policyCode", "P00012345"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.className);
    platform::ui::Keyboard::shared().setHardwareKeyboard(true);
    openScreen(row.className, row.setup);
    answer();
    dismissAlerts();
    const size_t before = receivedBodies(row.code).size();
    ASSERT_TRUE(driver.typeInto(outlet("searchTF"), row.text));
    platform::render::HostInput desktop;
    desktop.key(platform::render::HostKey::Return);
    answer();
    const auto sent = receivedBodies(row.code);
    ASSERT_EQ(sent.size(), before + 1) << "Return did not search";
    EXPECT_EQ(sent.back().value(row.member, ""), row.text);
    dismissAlerts();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
}

}  // namespace
}  // namespace policytest
