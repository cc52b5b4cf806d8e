#pragma once

#include <atomic>

namespace httplib {
class Server;
}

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

}  // namespace agentsim
