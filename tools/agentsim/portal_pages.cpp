/*
 * Serves two small HTML pages in Chinese: a questionnaire list that names an agent by number, and
 * the one questionnaire it links to. The handlers share no state, and the second ignores its
 * request and answers with fixed text.
 */
#include "portal_pages.h"

#include <httplib.h>

#include "sim_constants.h"

namespace agentsim {

namespace {

// Only digits of the agent id reach the page.
std::string digitsOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace

void addPortalPages(httplib::Server& server) {
  server.Get("/portal/qzt/webaction/other/toQuestionnaireList",
             [](const httplib::Request& req, httplib::Response& res) {
               // An absent userId comes back as an empty string, so the page then shows no number;
               // "a10<b>24" would show as 1024.
               const std::string agent = digitsOf(req.get_param_value("userId"));
               res.set_content(
                   "<html><head><title>问卷列表</title></head><body>"
                   "<h3>问卷列表</h3><p>业务员 " +
                       agent +
                       "</p><p><a href=\"/portal/qzt/webaction/other/questionnaire?id=1\">"
                       "客户满意度调查</a></p></body></html>",
                   kHtml);
             });
  server.Get("/portal/qzt/webaction/other/questionnaire",
             [](const httplib::Request&, httplib::Response& res) {
               res.set_content(
                   "<html><head><title>客户满意度调查</title></head><body>"
                   "<h3>客户满意度调查</h3><p>1. 您对我们的服务满意吗?</p></body></html>",
                   kHtml);
             });
}

}  // namespace agentsim
