#pragma once

namespace httplib {
class Server;
}

namespace agentsim {

struct ServletContext;

// The news pictures ("getNewsPictureServlet?infoId=", 404 for an item
// without one; a stall switched under the key "getNewsPictureServlet"
// delays them, and their requests go to the request log) and the pages of
// news items and greeting cards ("informationDetailServlet?id&type[&modifyId]").
void addNewsServlets(httplib::Server& server, const ServletContext& context);

}  // namespace agentsim
