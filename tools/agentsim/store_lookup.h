#pragma once

#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace agentsim {

// The version the store's lookup reports ("" reports none). Thread-safe.
class StoreVersion {
 public:
  void set(std::string version);
  std::string get() const;

 private:
  mutable std::mutex mutex_;
  std::string version_;
};

// The store's public version lookup, POST /lookup with the form value "id":
// {"resultCount": 1, "results": [{"version": V, "trackId": ID}]}, or no
// results while the version is "". POST /_sim/store {"version": V} sets
// the version while the server runs.
void addStoreLookup(httplib::Server& server, StoreVersion& version);

}  // namespace agentsim
