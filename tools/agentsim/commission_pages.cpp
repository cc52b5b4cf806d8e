/*
 * Answers two GET routes with one month's payout as an HTML page. Both check the agent's password
 * digest before judging the month, so a failed proof gives the same page whatever month was asked
 * for. They differ in how the month arrives, as separate year and month or as one text, and then
 * share breakdown, which takes its figures from payoutOf. The digest travels on in the link to the
 * previous month, so that the next request can be proven the same way.
 */
#include "commission_pages.h"

#include <httplib.h>

#include "commission_figures.h"
#include "faults.h"
#include "password_digests.h"
#include "platform/foundation/log.h"
#include "servlets.h"
#include "sign_in_tries.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

// A whole decimal number of at most 18 digits, else no value.
std::optional<int64_t> numberOf(const std::string& text) {
  // Eighteen digits always fit in int64_t, so stoll cannot overflow; signs and spaces are refused,
  // so a result is never negative.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoll(text);
}

// Whether "encryptpwd" is the digest of the agent's password: a guess
// bounded as at sign-in, as the agent's own device's when the request
// carries its signed-in token.
bool provenByDigest(SimDatabase& db, const httplib::Request& req, std::optional<int64_t> agentId) {
  // Without a readable agent id there is no account to count a guess against, so the proof fails
  // before tryPassword is called.
  if (!agentId) return false;
  const std::string digest = req.get_param_value("encryptpwd");
  return tryPassword(db,
                     {nameOfAgent(*agentId), req.remote_addr, signedInDevice(db, req, *agentId)},
                     [&] { return passwordDigestMatches(db, *agentId, digest); })
      .right;
}

std::string commissionPage(const std::string& title, const std::string& body) {
  return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// The rows appear in this order. Each key is both a member of payoutOf's JSON and the id of the
// table cell, and must exist there as a text: a missing one would read as null and make
// get<std::string>() throw.
const char* const kRows[][2] = {{"planSal", "应发佣金"},    {"manageBen", "管理津贴"},
                                {"addPBen", "个人加扣款"},  {"addDBen", "部门加扣款"},
                                {"tax", "个人所得税"},      {"salesTax", "营业税"},
                                {"cityTax", "城建税"},      {"actualSal", "实发佣金"},
                                {"salaryDate", "发放日期"}, {"salaryAcc", "发薪账户"}};

// The month's breakdown, linking to the month before with the same key.
std::string breakdown(int64_t agentId, int year, int month, const std::string& digest) {
  auto payout = payoutOf(agentId, year, month);
  std::string body =
      "<h3>" + std::to_string(year) + "年" + std::to_string(month) + "月佣金明细</h3>";
  // No payout exists for an agent without figures, a month not yet over, or a year before last
  // year. The page then says so but still carries the link below.
  if (!payout) {
    body += "<p>本月无佣金发放记录</p>";
  } else {
    body += "<table>";
    for (const auto& [key, caption] : kRows)
      body += std::string("<tr><td>") + caption + "</td><td id=\"" + key + "\">" +
              (*payout)[key].get<std::string>() + "</td></tr>";
    body += "</table>";
  }
  // January steps back into the year before: 2024 and 1 give 2023 and 12.
  const int prevYear = month == 1 ? year - 1 : year;
  const int prevMonth = month == 1 ? 12 : month - 1;
  // The link leads to the V1 route from both pages, since year and month are separate here.
  body += "<p><a id=\"previous\" href=\"/vek/servlet/commissionDetailV1?encryptpwd=" + digest +
          "&agentId=" + std::to_string(agentId) + "&year=" + std::to_string(prevYear) +
          "&month=" + std::to_string(prevMonth) + "\">上月明细</a></p>";
  return commissionPage("佣金明细", body);
}

}  // namespace

void addCommissionPages(httplib::Server& server, const ServletContext& context) {
  server.Get("/vek/servlet/commissionDetailV1", [context](const httplib::Request& req,
                                                          httplib::Response& res) {
    SimDatabase& db = context.db;
    // The fault is taken before the parameters are read, so a stall delays refused requests too. A
    // fault of another kind is taken but changes nothing.
    if (auto fault = context.faults.take("commissionDetail", /*wildcard=*/false);
        fault && fault->kind == FaultKind::kStall)
      waitUnlessStopping(fault->seconds, context.stopping);
    const auto agentId = numberOf(req.get_param_value("agentId"));
    const auto year = numberOf(req.get_param_value("year"));
    const auto month = numberOf(req.get_param_value("month"));
    const std::string digest = req.get_param_value("encryptpwd");
    platform::log("agentsim page", "commissionDetailV1");
    // This must come before agentId is dereferenced below: a missing id fails the proof.
    if (!provenByDigest(db, req, agentId)) {
      res.set_content(commissionPage("验证失败", "<h3>验证失败</h3>"), kHtml);
      return;
    }
    // Only presence is checked here; a month such as 13 reaches payoutOf, which has no payout for
    // it.
    if (!year || !month) {
      res.set_content(commissionPage("参数错误", "<h3>参数错误</h3>"), kHtml);
      return;
    }
    res.set_content(breakdown(*agentId, static_cast<int>(*year), static_cast<int>(*month), digest),
                    kHtml);
  });
  // The older commissionPage: the month as "yyyy-MM".
  server.Get("/vek/servlet/commissionDetail", [context](const httplib::Request& req,
                                                        httplib::Response& res) {
    const auto agentId = numberOf(req.get_param_value("agentId"));
    const std::string month = req.get_param_value("month");
    const std::string digest = req.get_param_value("encryptpwd");
    platform::log("agentsim page", "commissionDetail");
    if (!provenByDigest(context.db, req, agentId)) {
      res.set_content(commissionPage("验证失败", "<h3>验证失败</h3>"), kHtml);
      return;
    }
    const auto dash = month.find('-');
    const auto year = numberOf(month.substr(0, dash));
    // "2024-03" gives 2024 and 3. Without a dash, dash + 1 would wrap to 0 and the whole text
    // would be read as the month, hence the test. In "2024-03-01" the rest, "03-01", is no number
    // and is refused.
    const auto number = dash == std::string::npos ? std::nullopt : numberOf(month.substr(dash + 1));
    // These bounds also keep the casts to int below from changing a value.
    if (!year || !number || *number < 1 || *number > 12 || *year > 9999) {
      res.set_content(commissionPage("参数错误", "<h3>参数错误</h3>"), kHtml);
      return;
    }
    res.set_content(breakdown(*agentId, static_cast<int>(*year), static_cast<int>(*number), digest),
                    kHtml);
  });
}

}  // namespace agentsim
