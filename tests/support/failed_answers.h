// The ways a screen's defining answer fails, each with the reason the screen
// then shows, for the suites that check a screen says why and asks again.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

struct FailedAnswer {
  const char* name;
  nlohmann::json fault;  // agentsim's fault switch, without its service code
  const char* reason;
};

// Dropped, unreadable, code 500 and refused ("系统维护中"); `dropped` is what
// the screen says of a dropped answer (its failure text, or the request
// layer's words where it has none).
inline std::vector<FailedAnswer> failedAnswers(const char* dropped) {
  return {
      {"Dropped", {{"fault", "drop"}}, dropped},
      {"Unreadable", {{"fault", "garbage"}}, "服务器返回的数据无法读取"},
      {"Code500", {{"fault", "code"}, {"code", 500}}, "未能获取到相关数据"},
      {"Refused", {{"fault", "refuse"}, {"message", "系统维护中"}}, "系统维护中"},
  };
}

// The fault of a table's row (a FailedAnswer or any row with a `fault`) on
// `serviceCode`, for its next request only.
template <class Row>
nlohmann::json faultOnce(const Row& row, const std::string& serviceCode) {
  nlohmann::json fault = row.fault;
  fault["serviceCode"] = serviceCode;
  fault["times"] = 1;
  return fault;
}

}  // namespace testsupport
