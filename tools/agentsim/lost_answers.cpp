#include "lost_answers.h"

namespace agentsim {

bool loseAnswerAfterServing(FaultBoard& faults, const std::string& serviceCode,
                            httplib::Response& res) {
  const auto fault = faults.take(serviceCode + ":lost", /*wildcard=*/false);
  if (!fault || fault->kind != FaultKind::kDrop) return false;
  // Headers promising a body that never comes.
  res.set_content_provider(1024, "application/json",
                           [](size_t, size_t, httplib::DataSink&) { return false; });
  return true;
}

}  // namespace agentsim
