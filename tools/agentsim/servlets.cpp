#include "servlets.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "agents.h"
#include "attachments.h"
#include "demo_pictures.h"
#include "faults.h"
#include "head_pictures.h"
#include "platform/foundation/log.h"
#include "problem_cases.h"
#include "request_log.h"
#include "secrets.h"
#include "service/codec/base64.h"
#include "sim_database.h"

namespace agentsim {

namespace {

// Ids below this are head portraits (the demo agents' and their team
// members'); the others are illustrations.
constexpr uint64_t kFirstIllustrationId = 1000;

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

// A strong tag of the bytes (FNV-1a), so a changed file gets a new one.
std::string entityTagOf(const std::string& bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
  return text;
}

// The attachment's bytes under a fault of the servlet, or as they are. The
// answer names its version (ETag, Last-Modified) and gives the digest of the
// whole file (Repr-Digest, SHA-256), a part's answer too; a range asked
// "If-Range" of another version gets the whole file.
void sendAttachment(const httplib::Request& req, httplib::Response& res, std::string bytes,
                    const std::optional<Fault>& fault, const std::atomic<bool>& stopping) {
  const std::string tag = entityTagOf(bytes);
  res.set_header("ETag", tag);
  res.set_header("Last-Modified", kAttachmentsModified);
  res.set_header("Repr-Digest", "sha-256=:" + service::base64Encode(sha256Digest(bytes)) + ":");
  const FaultKind kind = fault ? fault->kind : FaultKind::kRefuse;
  // A byte spoilt on the way, which only the digest tells.
  if (fault && kind == FaultKind::kAltered && !bytes.empty()) bytes[bytes.size() / 2] ^= 0x5a;
  if (req.has_header("If-Range")) {
    const std::string asked = req.get_header_value("If-Range");
    if (asked != tag && asked != kAttachmentsModified)
      const_cast<httplib::Request&>(req).ranges.clear();
  }
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  const size_t size = shared->size();
  if (fault && kind == FaultKind::kSlow) {
    // Twenty pieces with a pause after each; a Range asks for a part.
    const size_t piece = std::max<size_t>(1, size / 20);
    const double pause = fault->seconds / 20;
    res.set_content_provider(
        size, kBinary,
        [shared, piece, pause, &stopping](size_t offset, size_t length, httplib::DataSink& sink) {
          if (stopping) return false;
          const size_t n = std::min(piece, length);
          if (!sink.write(shared->data() + offset, n)) return false;
          waitUnlessStopping(pause, stopping);
          return true;
        });
  } else if (fault && kind == FaultKind::kNoLength) {
    res.set_chunked_content_provider(kBinary, [shared](size_t offset, httplib::DataSink& sink) {
      if (offset >= shared->size()) {
        sink.done();
        return true;
      }
      return sink.write(shared->data() + offset,
                        std::min<size_t>(16 * 1024, shared->size() - offset));
    });
  } else if (fault && kind == FaultKind::kDrop) {
    // Half of what was asked, then the connection closes.
    auto sent = std::make_shared<bool>(false);
    res.set_content_provider(size, kBinary,
                             [shared, sent](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (*sent) return false;
                               *sent = true;
                               return sink.write(shared->data() + offset, length / 2);
                             });
  } else {
    // The library answers a Range header with 206 and the asked part.
    res.set_content(*shared, kBinary);
  }
}

// The agent named by "userId" and proven by "userToken" (the agent's
// password), as case documents are asked for.
std::optional<int64_t> provenAgent(SimDatabase& db, const httplib::Request& req) {
  const std::string userId = req.get_param_value("userId");
  if (userId.empty() || userId.size() > 18 ||
      userId.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int64_t agentId = std::stoll(userId);
  if (!passwordMatches(db, agentId, req.get_param_value("userToken"))) return std::nullopt;
  return agentId;
}

// A problem case's document goes only to the agent of the case.
bool mayReadCase(SimDatabase& db, const ProblemCase& problemCase, const httplib::Request& req) {
  return provenAgent(db, req) == problemCase.agentId;
}

}  // namespace

void addServlets(httplib::Server& server, const ServletContext& context) {
  server.Get("/vek/servlet/getPictureServlet",
             [context](const httplib::Request& req, httplib::Response& res) {
               const std::string pictureId = req.get_param_value("pictureId");
               platform::log("agentsim picture", pictureId);
               if (const auto fault = context.faults.take("getPictureServlet", /*wildcard=*/false);
                   fault && fault->kind == FaultKind::kStall)
                 waitUnlessStopping(fault->seconds, context.stopping);
               if (auto uploaded = uploadedPicture(context.db, pictureId))
                 return res.set_content(*uploaded, "image/png");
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
      return sendAttachment(req, res, problemCaseDocument(*problemCase), fault, context.stopping);
    }
    if (auto owner = attachmentOwner(context.db, req.get_param_value("attachmentId"));
        owner && provenAgent(context.db, req) != *owner) {
      res.status = 403;
      res.set_content(kErrorPageHtml, "text/html; charset=utf-8");
      return;
    }
    auto bytes = attachmentContent(context.db, req.get_param_value("attachmentId"));
    if (!bytes) {
      res.status = 404;
      res.set_content("<html><body>no such attachment</body></html>", "text/html; charset=utf-8");
      return;
    }
    sendAttachment(req, res, std::move(*bytes), fault, context.stopping);
  });
}

}  // namespace agentsim
