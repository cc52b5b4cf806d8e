#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace agentsim {

class FaultBoard;
class RequestLog;
class SimDatabase;

struct ServletContext {
  SimDatabase& db;
  FaultBoard& faults;
  RequestLog& log;
  const std::atomic<bool>& stopping;
};

// The picture servlets (PNG bytes) and the attachment servlet: the file
// "attachments/<attachmentId>" of the data folder, else the bytes of the
// demo table, honouring Range with 206. Its faults are switched under the
// key "getAttachment"; its requests go to the request log.
void addServlets(httplib::Server& server, const ServletContext& context);

// The device of the request's "appToken" header when that live token is
// signed in as the agent, else "": a password the request carries is then
// tried as that device's (sign_in_tries.h), so that a stranger's guesses at
// the name hold none of the agent's own roads.
std::string signedInDevice(SimDatabase& db, const httplib::Request& req, int64_t agentId);

}  // namespace agentsim
