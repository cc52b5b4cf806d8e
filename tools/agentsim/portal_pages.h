#pragma once

namespace httplib {
class Server;
}

namespace agentsim {

// The mobile web portal's questionnaire pages under "/portal": the list for
// an agent ("userId") with a link to one questionnaire.
void addPortalPages(httplib::Server& server);

}  // namespace agentsim
