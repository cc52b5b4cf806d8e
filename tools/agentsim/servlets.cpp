#include "servlets.h"

#include <httplib.h>

#include <algorithm>
#include <memory>

#include "agents.h"
#include "app_tokens.h"
#include "attachments.h"
#include "demo_pictures.h"
#include "faults.h"
#include "head_pictures.h"
#include "platform/foundation/log.h"
#include "problem_cases.h"
#include "ranged_body.h"
#include "request_log.h"
#include "served_file.h"
#include "service/codec/base64.h"
#include "sign_in_tries.h"
#include "sim_database.h"

namespace agentsim {

namespace {

// Ids below this are head portraits (the demo agents' and their team
// members'); the others are illustrations.
constexpr uint64_t kFirstIllustrationId = 1000;

// The session of the request's "appToken" header when an agent signed in
// with that live token.
std::optional<TokenSession> signedInSession(SimDatabase& db, const httplib::Request& req) {
  const std::string token = req.get_header_value("appToken");
  if (token.empty()) return std::nullopt;
  auto session = sessionOf(db, token);
  if (!session || session->agentId == 0 || session->signedOut) return std::nullopt;
  return session;
}

// Head pictures are agents' own, shown only to agents.
bool askedByAnAgent(SimDatabase& db, const httplib::Request& req) {
  return signedInSession(db, req).has_value();
}

void sendPicture(httplib::Response& res, const std::string& pictureId, int size, bool portraits) {
  if (pictureId.empty()) {
    res.status = 404;
    res.set_content("no pictureId", "text/plain; charset=utf-8");
    return;
  }
  const uint64_t id = pictureSeed(pictureId);
  res.set_content(
      portraits && id < kFirstIllustrationId ? portraitPng(id, size) : scenePng(id, size, size),
      "image/png");
}

constexpr const char* kAttachmentServlet = "getAttachment";
constexpr const char* kBinary = "application/octet-stream";

// Every attachment of the demo was last changed then.
constexpr const char* kAttachmentsModified = "Tue, 01 Dec 2026 08:00:00 GMT";

// The attachment's bytes under a fault of the servlet, or as they are, a
// piece at a time from its file, for the ranges asked (ranged_body.h). The
// answer names its version (ETag, Last-Modified) and gives the digest of the
// whole file (Repr-Digest, SHA-256), a part's answer too; a range asked
// "If-Range" of another version gets the whole file.
void sendAttachment(const httplib::Request& req, httplib::Response& res,
                    std::shared_ptr<const ServedFile> file, const std::optional<Fault>& fault,
                    const std::atomic<bool>& stopping) {
  const std::string& tag = file->entityTag();
  res.set_header("ETag", tag);
  res.set_header("Last-Modified", kAttachmentsModified);
  res.set_header("Repr-Digest", "sha-256=:" + service::base64Encode(file->digest()) + ":");
  const FaultKind kind = fault ? fault->kind : FaultKind::kRefuse;
  // A byte spoilt on the way, which only the digest tells.
  const uint64_t spoilAt = fault && kind == FaultKind::kAltered ? file->size() / 2 : UINT64_MAX;
  auto& ranges = const_cast<httplib::Request&>(req).ranges;
  if (req.has_header("If-Range")) {
    const std::string asked = req.get_header_value("If-Range");
    if (asked != tag && asked != kAttachmentsModified) ranges.clear();
  }
  // The ranges are served here, whole or in parts; the library sends the
  // body as it is given.
  auto body = std::make_shared<const RangedBody>(ranges, file, kBinary);
  ranges.clear();
  res.status = body->status();
  if (!body->contentRange().empty()) res.set_header("Content-Range", body->contentRange());
  if (body->status() == 416) return res.set_content("", "text/plain; charset=utf-8");
  const uint64_t size = body->size();
  const std::string& type = body->contentType();
  if (fault && kind == FaultKind::kSlow) {
    // Twenty pieces with a pause after each.
    const uint64_t piece = std::max<uint64_t>(1, size / 20);
    const double pause = fault->seconds / 20;
    res.set_content_provider(
        size, type,
        [body, piece, pause, &stopping](size_t offset, size_t length, httplib::DataSink& sink) {
          if (stopping || !body->write(offset, std::min<uint64_t>(piece, length), sink))
            return false;
          waitUnlessStopping(pause, stopping);
          return true;
        });
  } else if (fault && kind == FaultKind::kNoLength) {
    res.set_chunked_content_provider(type, [body](size_t offset, httplib::DataSink& sink) {
      if (offset >= body->size()) {
        sink.done();
        return true;
      }
      return body->write(offset, std::min<uint64_t>(16 * 1024, body->size() - offset), sink);
    });
  } else if (fault && kind == FaultKind::kDrop) {
    // Half of what was asked, then the connection closes.
    auto sent = std::make_shared<bool>(false);
    res.set_content_provider(size, type,
                             [body, sent](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (*sent) return false;
                               *sent = true;
                               return body->write(offset, length / 2, sink);
                             });
  } else {
    res.set_content_provider(
        size, type, [body, spoilAt](size_t offset, size_t length, httplib::DataSink& sink) {
          return body->write(offset, length, sink, spoilAt);
        });
  }
}

// The agent named by "userId" and proven by "userToken" (the agent's
// password), as case documents are asked for; the password is a guess
// bounded as at sign-in, as the agent's own device's when the request
// carries its signed-in token.
std::optional<int64_t> provenAgent(SimDatabase& db, const httplib::Request& req) {
  const std::string userId = req.get_param_value("userId");
  if (userId.empty() || userId.size() > 18 ||
      userId.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int64_t agentId = std::stoll(userId);
  const auto checked =
      tryPassword(db, {nameOfAgent(agentId), req.remote_addr, signedInDevice(db, req, agentId)},
                  [&] { return passwordMatches(db, agentId, req.get_param_value("userToken")); });
  if (!checked.right) return std::nullopt;
  return agentId;
}

// A problem case's document goes only to the agent of the case.
bool mayReadCase(SimDatabase& db, const ProblemCase& problemCase, const httplib::Request& req) {
  return provenAgent(db, req) == problemCase.agentId;
}

}  // namespace

std::string signedInDevice(SimDatabase& db, const httplib::Request& req, int64_t agentId) {
  const auto session = signedInSession(db, req);
  return session && session->agentId == agentId ? session->deviceNo : "";
}

void addServlets(httplib::Server& server, const ServletContext& context) {
  server.Get("/vek/servlet/getPictureServlet", [context](const httplib::Request& req,
                                                         httplib::Response& res) {
    const std::string pictureId = req.get_param_value("pictureId");
    platform::log("agentsim picture", pictureId);
    if (const auto fault = context.faults.take("getPictureServlet", /*wildcard=*/false);
        fault && fault->kind == FaultKind::kStall)
      waitUnlessStopping(fault->seconds, context.stopping);
    auto uploaded = uploadedPicture(context.db, pictureId);
    const bool headPicture =
        uploaded || (!pictureId.empty() && pictureSeed(pictureId) < kFirstIllustrationId);
    if (headPicture && !askedByAnAgent(context.db, req)) {
      res.status = 403;
      return res.set_content("a head picture needs a signed-in agent's token",
                             "text/plain; charset=utf-8");
    }
    if (uploaded) return res.set_content(*uploaded, "image/png");
    sendPicture(res, pictureId, 120, /*portraits=*/true);
  });
  server.Get("/vek/servlet/getSmspPictureServlet",
             [](const httplib::Request& req, httplib::Response& res) {
               const bool big = req.get_param_value("pictureType") == "big";
               sendPicture(res, req.get_param_value("pictureId"), big ? 320 : 80,
                           /*portraits=*/false);
             });
  server.Get("/vek/servlet/getAttachment", [context](const httplib::Request& req,
                                                     httplib::Response& res) {
    nlohmann::json query = nlohmann::json::object();
    for (const auto& [name, value] : req.params) query[name] = value;
    context.log.addServletCall(kAttachmentServlet, query, req.get_header_value("Range"));

    const auto fault = context.faults.take(kAttachmentServlet, /*wildcard=*/false);
    if (fault && fault->kind == FaultKind::kStall)
      waitUnlessStopping(fault->seconds, context.stopping);
    if (fault && (fault->kind == FaultKind::kHtml || fault->kind == FaultKind::kCode)) {
      res.status = fault->kind == FaultKind::kCode ? fault->code : 500;
      res.set_content(kErrorPageHtml, "text/html; charset=utf-8");
      return;
    }
    if (fault && fault->kind == FaultKind::kText) {
      res.set_content(fault->message.empty() ? "附件不存在" : fault->message,
                      "text/plain; charset=utf-8");
      return;
    }
    if (auto problemCase = findProblemCase(context.db, req.get_param_value("attachmentId"))) {
      if (!mayReadCase(context.db, *problemCase, req)) {
        res.status = 403;
        res.set_content(kErrorPageHtml, "text/html; charset=utf-8");
        return;
      }
      return sendAttachment(req, res, ServedFile::ofBytes(problemCaseDocument(*problemCase)), fault,
                            context.stopping);
    }
    if (auto owner = attachmentOwner(context.db, req.get_param_value("attachmentId"));
        owner && provenAgent(context.db, req) != *owner) {
      res.status = 403;
      res.set_content(kErrorPageHtml, "text/html; charset=utf-8");
      return;
    }
    ServedFile::Open found = ServedFile::Open::kMissing;
    auto file = attachmentContent(context.db, req.get_param_value("attachmentId"), found);
    if (!file) {
      // Something other than a regular file where the attachment goes is
      // no attachment to give (the opener logged what stood there): this
      // request alone fails, and not as a failure of the server.
      res.status = 404;
      res.set_content("<html><body>no such attachment</body></html>", "text/html; charset=utf-8");
      return;
    }
    sendAttachment(req, res, std::move(file), fault, context.stopping);
  });
}

}  // namespace agentsim
