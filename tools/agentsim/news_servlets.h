#pragma once

namespace httplib {
class Server;
}

namespace agentsim {

class SimDatabase;

// The news pictures ("getNewsPictureServlet?infoId=", 404 for an item
// without one) and the pages of news items and greeting cards
// ("informationDetailServlet?id&type[&modifyId]").
void addNewsServlets(httplib::Server& server, SimDatabase& db);

}  // namespace agentsim
