#include "sim_clock.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>

#include "service/codec/json_values.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

// Microseconds added to the wall clock.
std::atomic<int64_t> gOffsetMicros{0};

}  // namespace

double simTime() {
  const double wall =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  return wall + static_cast<double>(gOffsetMicros.load()) / 1e6;
}

int64_t simEpochSeconds() {
  return static_cast<int64_t>(std::floor(simTime()));
}

void advanceSimClock(double seconds) {
  if (!(seconds > 0) || seconds > 1e9) return;
  gOffsetMicros += static_cast<int64_t>(seconds * 1e6);
}

void addClockControl(httplib::Server& server) {
  server.Post("/_sim/clock", [](const httplib::Request& req, httplib::Response& res) {
    auto request = service::parseJson(req.body).value_or(nlohmann::json());
    const auto& advance = service::member(request, "advance");
    if (!advance.is_number() || !(advance.get<double>() >= 0) || advance.get<double>() > 1e9) {
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"advance needs seconds\"}", kJson);
      return;
    }
    advanceSimClock(advance.get<double>());
    res.set_content(service::compactJson({{"ok", true}, {"now", simTime()}}), kJson);
  });
}

}  // namespace agentsim
