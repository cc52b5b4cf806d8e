#pragma once

// Starts the built agentsim executable for a test and stops it at the end.
//
//   auto sim = testenv::AgentSim::start();          // free port, fresh data folder
//   ASSERT_TRUE(sim) << "agentsim did not start";
//   sim->mainUrl();                                 // "http://127.0.0.1:PORT/vek/main?digest="
//   sim->setFault({{"serviceCode", "5001"}, {"fault", "stall"}, {"seconds", 5}});
//
// Link the CMake target agentsim_launcher (it makes the test depend on the
// agentsim executable and tells it where that is).

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testenv {

class AgentSim {
 public:
  // Starts "agentsim --port 0 --data-dir DIR --exit-with-parent --control
  // ARGS..." (it ends when this process does, however that ends) and reads
  // its first line for the port; an empty dataDir means a fresh folder. No
  // value when it did not start within a few seconds. Its log (standard
  // error) goes to the test's own, or with keepLog to a file logText()
  // reads. Without controls, its /_sim/ endpoints are no address at all (as
  // `./run` starts it).
  static std::unique_ptr<AgentSim> start(const std::vector<std::string>& args = {},
                                         std::filesystem::path dataDir = {}, bool keepLog = false,
                                         bool controls = true);
  ~AgentSim();
  AgentSim(const AgentSim&) = delete;
  AgentSim& operator=(const AgentSim&) = delete;

  // Stops the process (SIGTERM, then SIGKILL) and waits for it.
  void stop();

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string baseUrl() const;  // "http://127.0.0.1:PORT"
  std::string mainUrl() const;  // baseUrl() + "/vek/main?digest="
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // The control endpoints (blocking); false or null when they fail.
  bool setFault(const nlohmann::json& request);
  bool clearFaults();
  nlohmann::json requests();
  bool clearRequests();
  // Scripts a paged list: {"serviceCode", "pageSize", "totalCount",
  // "listKey", "rows"} (POST /_sim/list); clearLists forgets them all.
  bool setList(const nlohmann::json& request);
  bool clearLists();
  // The SMS codes sent, [{mobile, code, policyId, time}] (GET /_sim/sms);
  // whether "5085" answers carry the code instead (POST /_sim/sms); an
  // account's balance at the bank (POST /_sim/bank).
  nlohmann::json sentCodes();
  bool setCodeIgnored(bool ignored);
  bool setBalance(const std::string& bankAccount, double balance);
  // Moves the server's clock on (POST /_sim/clock): tokens and codes age
  // without the test waiting.
  bool advanceClock(double seconds);
  // Sets the server's clock to seconds since 1970, where it then stands.
  bool setClock(double seconds);
  // The server's clock, in seconds since 1970 (0 when it does not answer).
  double now();

  // What it has logged so far, when started with keepLog (at most 16 MB).
  std::string logText() const;

  // The path of the agentsim executable this build made.
  static std::filesystem::path executable();

 private:
  AgentSim() = default;

  pid_t pid_ = -1;
  int output_ = -1;
  int parentLink_ = -1;  // the write end of its standard input
  int port_ = 0;
  std::filesystem::path dataDir_;
  std::filesystem::path logFile_;
};

}  // namespace testenv
