#include "news_servlets.h"

#include <httplib.h>

#include "news_store.h"
#include "png_writer.h"
#include "sim_database.h"

namespace agentsim {

void addNewsServlets(httplib::Server& server, SimDatabase& db) {
  server.Get("/vek/servlet/getNewsPictureServlet",
             [](const httplib::Request& req, httplib::Response& res) {
               const std::string id = req.get_param_value("infoId");
               if (!newsHasPicture(id)) {
                 res.status = 404;
                 res.set_content("no picture", "text/plain; charset=utf-8");
                 return;
               }
               uint32_t colour = 0x5a8f3c;
               for (char c : id) colour = (colour * 31 + static_cast<unsigned char>(c)) & 0x7f7f7f;
               res.set_content(solidPng(120, 90, colour | 0x404040), "image/png");
             });
  server.Get("/vek/servlet/informationDetailServlet", [&db](const httplib::Request& req,
                                                            httplib::Response& res) {
    auto html = informationPageHtml(db, req.get_param_value("id"), req.get_param_value("type"),
                                    req.get_param_value("modifyId"));
    if (!html) {
      res.status = 404;
      res.set_content("<html><body>资讯不存在</body></html>", "text/html; charset=utf-8");
      return;
    }
    res.set_content(*html, "text/html; charset=utf-8");
  });
}

}  // namespace agentsim
