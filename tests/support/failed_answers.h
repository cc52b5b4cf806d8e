// The ways a screen's defining answer fails, each with the reason the screen
// then shows, for the suites that check a screen says why and asks again.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct FailedAnswer {
  const char* name;
  nlohmann::json fault;  // agentsim's fault switch, without its service code
  const char* reason;
  // The alerts the screen gives before it says why; none to check when unset.
  std::optional<std::vector<std::string>> alerts = std::nullopt;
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

// The named ways only, in the table's order.
inline std::vector<FailedAnswer> failedAnswers(const char* dropped,
                                               std::initializer_list<std::string_view> names) {
  std::vector<FailedAnswer> rows;
  for (auto& row : failedAnswers(dropped))
    for (const auto name : names)
      if (name == row.name) rows.push_back(std::move(row));
  return rows;
}

// The ways on a screen that leaves the word to the request layer's alert:
// each row's alert is its reason.
inline std::vector<FailedAnswer> alertedFailedAnswers(const char* dropped) {
  auto rows = failedAnswers(dropped);
  for (auto& row : rows) row.alerts = std::vector<std::string>{row.reason};
  return rows;
}

// The alerts of a row on an inquiry screen, which says a failure in an
// alert before its failure state and shows a refusal only there.
inline std::vector<std::string> inquiryAlerts(const FailedAnswer& row) {
  return std::string_view(row.name) == "Refused" ? std::vector<std::string>{}
                                                 : std::vector<std::string>{row.reason};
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
