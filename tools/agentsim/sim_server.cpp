#include "sim_server.h"

#include <httplib.h>

#include "commission_pages.h"
#include "first_premium_payments.h"
#include "guarded_server.h"
#include "learning_videos.h"
#include "lost_answers.h"
#include "news_servlets.h"
#include "order_pay_page.h"
#include "portal_pages.h"
#include "product_catalogue.h"
#include "request_limits.h"
#include "service/codec/json_values.h"
#include "servlets.h"
#include "sim_clock.h"
#include "sim_constants.h"
#include "sim_envelope.h"
#include "store_lookup.h"

namespace agentsim {

namespace {

// A connection that moves no byte for this long is closed.
constexpr time_t kSocketTimeoutSeconds = 5;

// Sends the headers of a long answer and then closes the connection.
void dropConnection(httplib::Response& res) {
  res.set_content_provider(1024, "application/json",
                           [](size_t, size_t, httplib::DataSink&) { return false; });
}

// Spaces without end, 64 KB at a time, until the client gives up.
void sendEndless(httplib::Response& res, const std::atomic<bool>& stopping) {
  res.set_chunked_content_provider(kJson, [&stopping](size_t, httplib::DataSink& sink) {
    static const std::string kBlock(64 * 1024, ' ');
    return !stopping && sink.write(kBlock.data(), kBlock.size());
  });
}

// The answer one byte at a time, a pause after each.
void sendTrickling(httplib::Response& res, std::string text, double pause,
                   const std::atomic<bool>& stopping) {
  auto shared = std::make_shared<const std::string>(std::move(text));
  res.set_content_provider(
      shared->size(), kJson,
      [shared, pause, &stopping](size_t offset, size_t, httplib::DataSink& sink) {
        if (stopping || !sink.write(shared->data() + offset, 1)) return false;
        waitUnlessStopping(pause, stopping);
        return true;
      });
}

// An answer this long is sent from its one copy (set as the content it
// would be copied once more).
constexpr size_t kLargeAnswerBytes = 1 << 20;

void sendAnswer(httplib::Response& res, std::string text) {
  if (text.size() < kLargeAnswerBytes) {
    res.set_content(text, kJson);
    return;
  }
  auto answer = std::make_shared<const std::string>(std::move(text));
  res.set_content_provider(answer->size(), kJson,
                           [answer](size_t offset, size_t length, httplib::DataSink& sink) {
                             return sink.write(answer->data() + offset, length);
                           });
}

// An envelope sent as it is made, under its whole length.
void sendStream(httplib::Response& res, std::unique_ptr<EnvelopeStream> envelope) {
  std::shared_ptr<EnvelopeStream> shared = std::move(envelope);
  res.set_content_provider(
      shared->size(), kJson, [shared](size_t, size_t length, httplib::DataSink& sink) {
        const std::string piece = shared->next();
        return !piece.empty() && piece.size() <= length && sink.write(piece.data(), piece.size());
      });
}

// Whether an address is one of the control endpoints'. The library gives
// the path decoded, so "/%5Fsim/" arrives here as "/_sim/".
bool isControlPath(const std::string& path) {
  return path.rfind("/_sim/", 0) == 0 || path == "/_sim";
}

}  // namespace

SimServer::SimServer(SimDatabase& db, FaultBoard& faults, bool controls)
    : db_(db), faults_(faults), http_(std::make_unique<GuardedServer>()), controls_(controls) {
  // Small answers on kept-alive connections would otherwise wait for the
  // client's delayed acknowledgement (about 40 ms each).
  http_->set_tcp_nodelay(true);
  http_->set_read_timeout(kSocketTimeoutSeconds);
  http_->set_write_timeout(kSocketTimeoutSeconds);
  http_->set_keep_alive_timeout(kSocketTimeoutSeconds);
  http_->set_payload_max_length(kMaxBodyBytes);
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The controls are no address at all unless the server was started with
    // them: answered as an address that does not exist.
    if (!controls_ && isControlPath(req.path)) {
      res.status = 404;
      return httplib::Server::HandlerResponse::Handled;
    }
    return screenRequest(req, res);
  });
  addMainEndpoint();
  addControlEndpoints();
  addServlets(*http_, {db_, faults_, log_, stopping_});
  addPortalPages(*http_);
  addCommissionPages(*http_, {db_, faults_, log_, stopping_});
  addNewsServlets(*http_, {db_, faults_, log_, stopping_});
  addVideoPages(*http_);
  addOrderPayPage(*http_, db_);
  addProductPages(*http_, db_);
  addStoreLookup(*http_, storeVersion_);
  addListControl(*http_, lists_);
  addPaymentControl(*http_, db_);
  addClockControl(*http_);
}

SimServer::~SimServer() {
  stop();
}

void SimServer::setConnectionLimits(double requestDeadlineSeconds, size_t maxConnections) {
  auto limits = http_->limits();
  limits.requestDeadlineSeconds = requestDeadlineSeconds;
  limits.maxConnections = maxConnections;
  http_->setLimits(limits);
}

int SimServer::bind(int port) {
  const int bound = http_->bindLoopback(port);
  if (bound > 0) setOwnBaseAddress("http://127.0.0.1:" + std::to_string(bound));
  return bound;
}

bool SimServer::listen() {
  return http_->listen_after_bind();
}

void SimServer::stop() {
  stopping_ = true;
  http_->stop();
}

void SimServer::stall(double seconds) const {
  waitUnlessStopping(seconds, stopping_);
}

void SimServer::addMainEndpoint() {
  http_->Post("/vek/main", [this](const httplib::Request& req, httplib::Response& res) {
    answerMain(req.body, req.get_param_value("digest"), req.remote_addr, res);
  });
}

void SimServer::answerMain(const std::string& body, const std::string& digest,
                           const std::string& source, httplib::Response& res) {
  auto received = readRequestEnvelope(body, digest, db_, source);
  if (!received.call) {
    log_.addRefusal(received.serviceCode, received.refusal);
    res.status = 400;
    res.set_content(headerOnlyEnvelope(received.serviceCode, received.refusal), kJson);
    return;
  }
  const auto& call = *received.call;
  log_.add(call.serviceCode, call.header, call.body);

  const auto fault = faults_.take(call.serviceCode);
  if (fault && fault->kind == FaultKind::kStall) stall(fault->seconds);
  if (fault && fault->kind == FaultKind::kDrop) return dropConnection(res);
  if (fault && fault->kind == FaultKind::kHtml) {
    res.status = 500;
    res.set_content(kErrorPageHtml, "text/html; charset=utf-8");
    return;
  }
  if (fault && fault->kind == FaultKind::kNoBody) {
    const std::string message = fault->message.empty() ? "系统繁忙,请稍候再试" : fault->message;
    res.set_content(headerOnlyEnvelope(call.serviceCode, message), kJson);
    return;
  }
  if (fault && fault->kind == FaultKind::kEndless) return sendEndless(res, stopping_);
  if (fault && fault->kind == FaultKind::kGarbage) {
    res.set_content(undecodableEnvelope(call.serviceCode, received.sessionKey), kJson);
    return;
  }

  nlohmann::json answer;
  std::shared_ptr<const ScriptedList> listed;
  if (fault && fault->kind == FaultKind::kRefuse) {
    answer = refused(fault->message.empty() ? "模拟的业务拒绝" : fault->message);
  } else if (fault && fault->kind == FaultKind::kCode) {
    answer = {{"code", fault->code},
              {"message", fault->message.empty() ? "系统异常" : fault->message}};
  } else if (fault && fault->kind == FaultKind::kAnswer) {
    answer = fault->answer;
  } else if ((listed = lists_.find(call.serviceCode))) {
    // Written below, a row at a time.
  } else if (const auto* service = findService(call.serviceCode)) {
    // A request that changes something acts once; a repeat gets the first
    // answer.
    answer = answered_.answer(service->repeat, call, [&] { return service->handler(db_, call); });
  } else {
    answer = refused("暂不支持的服务代码" + call.serviceCode);
  }
  if (loseAnswerAfterServing(faults_, call.serviceCode, res)) return;
  const bool trickle = fault && fault->kind == FaultKind::kTrickle;
  if (listed) {
    // A scripted list may be long: its envelope is made as it is sent.
    auto envelope = answerEnvelopeStream(
        call.serviceCode,
        [&](const std::function<void(std::string_view)>& sink) {
          writeListAnswer(*listed, call.body, sink);
        },
        received.key, received.sessionKey);
    if (trickle) return sendTrickling(res, readWhole(*envelope), fault->seconds, stopping_);
    return sendStream(res, std::move(envelope));
  }
  auto text = answerEnvelope(call.serviceCode, answer, received.key, received.sessionKey);
  if (trickle) return sendTrickling(res, std::move(text), fault->seconds, stopping_);
  sendAnswer(res, std::move(text));
}

void SimServer::addControlEndpoints() {
  // POST {"serviceCode":"5001","fault":"stall","seconds":5}; "fault":"none" switches it off.
  http_->Post("/_sim/fault", [this](const httplib::Request& req, httplib::Response& res) {
    auto request = service::parseJson(req.body).value_or(nlohmann::json());
    const std::string code = service::textValue(service::member(request, "serviceCode"));
    const std::string name = service::textValue(service::member(request, "fault"));
    if (code.empty()) {
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"serviceCode missing\"}", kJson);
      return;
    }
    if (name == "none") {
      faults_.clear(code);
    } else if (auto fault = faultFromJson(request)) {
      faults_.set(code, *fault);
    } else {
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"unknown fault\"}", kJson);
      return;
    }
    res.set_content("{\"ok\":true}", kJson);
  });
  http_->Delete("/_sim/fault", [this](const httplib::Request&, httplib::Response& res) {
    faults_.clearAll();
    res.set_content("{\"ok\":true}", kJson);
  });
  http_->Get("/_sim/faults", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(service::compactJson(faults_.describe()), kJson);
  });
  http_->Get("/_sim/requests", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(log_.entriesText(), kJson);
  });
  http_->Delete("/_sim/requests", [this](const httplib::Request&, httplib::Response& res) {
    log_.clear();
    res.set_content("{\"ok\":true}", kJson);
  });
}

}  // namespace agentsim
