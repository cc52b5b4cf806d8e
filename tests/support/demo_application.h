#pragma once

#include <nlohmann/json.hpp>

namespace testsupport {

// 王芳's pre-collected application for agentsim's product 11148 at the
// premium, as the pre-collection form hands it to the payment.
inline nlohmann::json demoApplication(const char* prem = "10000") {
  const nlohmann::json holder = {
      {"realName", "王芳"}, {"certiCode", "110105198503152321"}, {"mobile", "13812345678"}};
  return {
      {"holder", holder},
      {"insured", {{"realName", "王芳"}, {"certiCode", "110105198503152321"}, {"relation", "5"}}},
      {"products", nlohmann::json::array({{{"productId", "11148"},
                                           {"amount", "10000"},
                                           {"periodPrem", prem},
                                           {"unit", "1"},
                                           {"coverage", "20"},
                                           {"charge", "2_10"},
                                           {"initialAddPrem", "0"}}})}};
}

}  // namespace testsupport
