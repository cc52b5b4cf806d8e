#pragma once

namespace httplib {
class Server;
}

namespace agentsim {

class SimDatabase;

// The picture servlets (PNG bytes) and the attachment servlet (file bytes,
// honouring Range with 206).
void addServlets(httplib::Server& server, SimDatabase& db);

}  // namespace agentsim
