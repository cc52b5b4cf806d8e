/*
 * A lookup handler and a control handler share one mutex-guarded version string, so a version
 * posted to the control shows from the next lookup on.
 */
#include "store_lookup.h"

#include <httplib.h>

#include "platform/foundation/log.h"
#include "service/codec/json_values.h"
#include "sim_constants.h"

namespace agentsim {

namespace {}

void StoreVersion::set(std::string version) {
  std::lock_guard lock(mutex_);
  version_ = std::move(version);
}

std::string StoreVersion::get() const {
  std::lock_guard lock(mutex_);
  return version_;
}

void addStoreLookup(httplib::Server& server, StoreVersion& version) {
  // Both handlers keep a reference, so the version must outlive the server's use of them.
  server.Post("/lookup", [&version](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.get_param_value("id");
    // Read once, so the log line and the answer agree even if another thread sets the version
    // meanwhile.
    const std::string current = version.get();
    platform::log("agentsim store lookup", id + " -> " + (current.empty() ? "none" : current));
    nlohmann::json results = nlohmann::json::array();
    if (!current.empty()) results.push_back({{"version", current}, {"trackId", id}});
    res.set_content(service::compactJson({{"resultCount", results.size()}, {"results", results}}),
                    kJson);
  });
  server.Post("/_sim/store", [&version](const httplib::Request& req, httplib::Response& res) {
    // A body that does not parse becomes null, fails the object check and gets the 400.
    auto request = service::parseJson(req.body).value_or(nlohmann::json());
    if (!request.is_object() || !request.contains("version")) {
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"version missing\"}", kJson);
      return;
    }
    version.set(service::textValue(request["version"]));
    res.set_content("{\"ok\":true}", kJson);
  });
}

}  // namespace agentsim
