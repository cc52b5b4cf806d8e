#include "servlets.h"

#include <httplib.h>

#include "attachments.h"
#include "platform/foundation/log.h"
#include "png_writer.h"

namespace agentsim {

namespace {

// A colour made from the picture id, the same at every request.
uint32_t colourOf(const std::string& pictureId) {
  uint32_t h = 2166136261u;
  for (char c : pictureId) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return (h & 0x7F7F7F) | 0x404040;
}

void sendPicture(httplib::Response& res, const std::string& pictureId, int size) {
  if (pictureId.empty()) {
    res.status = 404;
    res.set_content("no pictureId", "text/plain; charset=utf-8");
    return;
  }
  res.set_content(solidPng(size, size, colourOf(pictureId)), "image/png");
}

}  // namespace

void addServlets(httplib::Server& server, SimDatabase& db) {
  server.Get("/vek/servlet/getPictureServlet",
             [](const httplib::Request& req, httplib::Response& res) {
               platform::log("agentsim picture", req.get_param_value("pictureId"));
               sendPicture(res, req.get_param_value("pictureId"), 120);
             });
  server.Get("/vek/servlet/getSmspPictureServlet",
             [](const httplib::Request& req, httplib::Response& res) {
               const bool big = req.get_param_value("pictureType") == "big";
               sendPicture(res, req.get_param_value("pictureId"), big ? 320 : 80);
             });
  server.Get("/vek/servlet/getAttachment", [&db](const httplib::Request& req,
                                                 httplib::Response& res) {
    const std::string id = req.get_param_value("attachmentId");
    platform::log("agentsim attachment", id + " " + req.get_header_value("Range"));
    auto attachment = findAttachment(db, id);
    if (!attachment) {
      res.status = 404;
      res.set_content("<html><body>no such attachment</body></html>", "text/html; charset=utf-8");
      return;
    }
    // The library answers a Range header with 206 and the asked part.
    res.set_content(attachmentBytes(*attachment), "application/octet-stream");
  });
}

}  // namespace agentsim
