/*
 * Answers HTTP GET requests for news pictures and for the pages of news items and cards. A picture
 * request is logged, then meets any fault switched on for it, and only then is its id checked, so
 * unknown ids are logged and delayed too. A page request goes straight to informationPageHtml,
 * without log or fault.
 */
#include "news_servlets.h"

#include <httplib.h>

#include "demo_pictures.h"
#include "faults.h"
#include "news_store.h"
#include "request_log.h"
#include "servlets.h"
#include "sim_database.h"

namespace agentsim {

namespace {
constexpr const char* kNewsPictureServlet = "getNewsPictureServlet";
}  // namespace

void addNewsServlets(httplib::Server& server, const ServletContext& context) {
  server.Get("/vek/servlet/getNewsPictureServlet",
             [context](const httplib::Request& req, httplib::Response& res) {
               // The handler works on its own copy of the context, because it runs after
               // addNewsServlets has returned.
               const std::string id = req.get_param_value("infoId");
               context.log.addServletCall(kNewsPictureServlet, {{"infoId", id}}, "");
               const auto fault = context.faults.take(kNewsPictureServlet, /*wildcard=*/false);
               // Only a stall has an effect here, and the picture is still answered after it; a
               // fault of another kind changes nothing.
               if (fault && fault->kind == FaultKind::kStall)
                 waitUnlessStopping(fault->seconds, context.stopping);
               if (!newsHasPicture(id)) {
                 res.status = 404;
                 res.set_content("no picture", "text/plain; charset=utf-8");
                 return;
               }
               res.set_content(scenePng(pictureSeed(id), 120, 90), "image/png");
             });
  server.Get("/vek/servlet/informationDetailServlet", [context](const httplib::Request& req,
                                                                httplib::Response& res) {
    auto html = informationPageHtml(context.db, req.get_param_value("id"),
                                    req.get_param_value("type"), req.get_param_value("modifyId"));
    // No value covers an unknown id, a type that is not the item's own, a modifyId without a saved
    // text for that card, and any modifyId given with a news item.
    if (!html) {
      res.status = 404;
      res.set_content("<html><body>资讯不存在</body></html>", "text/html; charset=utf-8");
      return;
    }
    res.set_content(*html, "text/html; charset=utf-8");
  });
}

}  // namespace agentsim
