#include "service/request/net_work_shared_instance.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/log.h"
#include "platform/foundation/log_output.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http_request.h"
#include "platform/net/reachability.h"
#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/request/answer_reading.h"
#include "service/request/answer_worker.h"
#include "service/request/main_thread.h"
#include "service/request/present_text.h"
#include "service/request/service_codes.h"
#include "service/session/device_param.h"
#include "service/session/request_presenter.h"
#include "service/session/shared_instance.h"

namespace {

constexpr const char* kNoNetwork = "无网络信号";
constexpr const char* kNoAppToken = "程序认证失败,无法进行网络请求!";
constexpr const char* kNeedSignIn = "需要登录";

std::mutex gCreationMutex;
// The layer in use: made on first use, never destroyed by a static
// destructor (its calls hold screens' callbacks); ended by endAll().
std::shared_ptr<NetWorkSharedInstance>& sharedSlot() {
  static auto* slot = [] {
    // A sign-out drops the requests of the sign-in that ended, in whichever
    // layer is in use then.
    SharedInstance::setSignOutHandler([](uint64_t ended) {
      std::shared_ptr<NetWorkSharedInstance> layer;
      {
        std::lock_guard lock(gCreationMutex);
        layer = sharedSlot();
      }
      if (layer) layer->signInEnded(ended);
    });
    return new std::shared_ptr<NetWorkSharedInstance>;
  }();
  return *slot;
}

void showCurrentOverlay() {
  onMainThread([] {
    auto tip = SharedInstance::sharedInstance().netTip();
    auto presenter = requestPresenter();
    if (tip && presenter) presenter->showOverlay(*tip);
  });
}

// Adds the signed-in agent's user id and password when asked; false (with
// the overlay hidden) when one is asked for and missing.
bool addCredentials(nlohmann::json& body, bool needUserId, bool needPassword) {
  auto& session = SharedInstance::sharedInstance();
  if (needUserId) {
    auto userId = session.userId();
    if (!service::isPresentText(userId)) {
      platform::log("userId 为空。。。。。。。。");
      hideCurrentOverlay();
      return false;
    }
    body["userId"] = *userId;
  }
  if (needPassword) {
    auto password = session.password();
    if (!service::isPresentText(password)) {
      platform::log("password 为空。。。。。。。。");
      hideCurrentOverlay();
      return false;
    }
    body["password"] = *password;
  }
  return true;
}

}  // namespace

// One request on its way: its code, mode and the callbacks held until its
// answer or failure has been handled.
struct NetWorkSharedInstance::Call {
  std::string serviceCode;
  RequestTicket ticket = 0;
  int tag = kTagPlain;
  SuccessBlock success;
  FailBlock fail;
  CompletionBlock completion;
  AnswerShaping shaping;
  std::shared_ptr<platform::HttpRequest> request;
  std::string appToken;  // the token it went out with
  uint64_t signIn = 0;   // the sign-in it was made under; 0: none
  bool silent() const { return tag == kTagSilent; }
};

std::shared_ptr<NetWorkSharedInstance> NetWorkSharedInstance::shared() {
  std::lock_guard lock(gCreationMutex);
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_shared<NetWorkSharedInstance>();
  return slot;
}

NetWorkSharedInstance& NetWorkSharedInstance::sharedInstance() {
  return *shared();
}

void NetWorkSharedInstance::resetForTesting() {
  std::shared_ptr<NetWorkSharedInstance> old;
  {
    std::lock_guard lock(gCreationMutex);
    old = std::exchange(sharedSlot(), std::make_shared<NetWorkSharedInstance>());
  }
  if (old) {
    old->ended_ = true;
    old->dropPendingCalls();
  }
}

void NetWorkSharedInstance::endAll() {
  std::shared_ptr<NetWorkSharedInstance> layer;
  {
    std::lock_guard lock(gCreationMutex);
    layer = sharedSlot();
  }
  if (!layer) return;
  layer->ended_ = true;
  layer->dropPendingCalls();
}

void NetWorkSharedInstance::startAll() {
  shared()->ended_ = false;
}

bool NetWorkSharedInstance::hasEnded() const {
  return ended_;
}

void NetWorkSharedInstance::dropPendingCalls() {
  // A call and its transfer hold each other until the transfer ends: the
  // unfinished calls are stopped without a word.
  std::vector<std::shared_ptr<Call>> pending;
  {
    std::lock_guard lock(mutex_);
    pending = requestArray_;
  }
  for (const auto& call : pending) {
    auto request = call->request;
    forget(call);
    if (request) request->clearCallbacksAndCancel();
  }
}

RequestTicket NetWorkSharedInstance::networkWithRequestUrlStr(
    const std::string& url, const std::string& serviceCode, bool needUserId, bool needPassword,
    nlohmann::json body, SuccessBlock success, FailBlock fail, AnswerShaping shaping) {
  auto& session = SharedInstance::sharedInstance();
  if (ended_) return 0;  // the application is ending: nothing more goes out
  if (url.empty() || serviceCode.empty()) {
    platform::log("lack param,please check it out.........");
    hideCurrentOverlay();
    return 0;
  }
  if (!platform::Reachability::shared().isReachable(url)) {
    showAlertInfo(kNoNetwork);
    hideCurrentOverlay();
    return 0;
  }
  if (!body.is_object()) body = nlohmann::json::object();
  if (!body.contains("factoryOwner") && session.appToken().empty() &&
      !service::isPresentText(session.getStoredAppToken())) {
    showAlertInfo(kNoAppToken);
    hideCurrentOverlay();
    return 0;
  }
  if (needUserId && !session.alreadyLanded()) {
    // Sending would carry the previous agent's credentials after a sign-out.
    showAlertInfo(kNeedSignIn);
    hideCurrentOverlay();
    return 0;
  }
  nlohmann::json extraHeader = nlohmann::json::object();
  if (serviceCode == service::codes::kRegisterDeviceToken) {
    if (auto token = session.getDeviceToken(); service::isPresentText(token))
      extraHeader["deviceToken"] = *token;
  }
  if (!addCredentials(body, needUserId, needPassword)) return 0;
  service::encodeBinaryMembers(body);

  auto call = std::make_shared<Call>();
  call->serviceCode = serviceCode;
  call->tag = kTagPlain;
  call->success = std::move(success);
  call->fail = std::move(fail);
  call->shaping = std::move(shaping);

  call->ticket = ++lastTicket_;
  call->signIn = session.currentSignIn();
  if (!prepareRequest(*call, url, std::move(body), std::move(extraHeader))) {
    failUnsent(call);
    return call->ticket;
  }
  showCurrentOverlay();
  send(call);
  return call->ticket;
}

// The operation with completion. Its checks read like the plain one's above
// but differ on purpose, as the screens that call each rely on: a body
// marked "Active" (the silent sign-in on becoming active) ends quietly where
// the plain road alerts; its app-token gate reads only the stored token
// (the plain one also takes the token the launch's authentication holds in
// memory); its header carries the device number and the application type
// and never the device token; binary members are sent as they are; and it
// does not show the overlay again (the screen showed it when it made it).
// From prepareRequest on, both roads are one.
RequestTicket NetWorkSharedInstance::networkWithRequestUrlStr(
    const std::string& url, const std::string& serviceCode, bool needUserId, bool needPassword,
    nlohmann::json body, SuccessBlock success, FailBlock fail, CompletionBlock completion,
    AnswerShaping shaping) {
  auto& session = SharedInstance::sharedInstance();
  if (ended_) return 0;  // the application is ending: nothing more goes out
  const bool silent = body.is_object() && body.contains("Active") && body["Active"].is_string() &&
                      body["Active"] == "Active";
  if (url.empty() || serviceCode.empty()) {
    platform::log("lack param,please check it out.........");
    hideCurrentOverlay();
    return 0;
  }
  if (!platform::Reachability::shared().isReachable(url)) {
    if (silent) return 0;
    showAlertInfo(kNoNetwork);
    hideCurrentOverlay();
    return 0;
  }
  if (!body.is_object()) body = nlohmann::json::object();
  if (!body.contains("factoryOwner") && !service::isPresentText(session.getStoredAppToken())) {
    if (silent) return 0;
    hideCurrentOverlay();
    showAlertInfo(kNoAppToken);
    return 0;
  }
  if (needUserId && !session.alreadyLanded()) {
    hideCurrentOverlay();
    if (!silent) showAlertInfo(kNeedSignIn);
    return 0;
  }
  nlohmann::json extraHeader = {{"deviceNo", DeviceParam::deviceIdentifier()}, {"appType", "02"}};
  if (!addCredentials(body, needUserId, needPassword)) return 0;

  auto call = std::make_shared<Call>();
  call->serviceCode = serviceCode;
  call->tag = silent ? kTagSilent : kTagCompletion;
  call->success = std::move(success);
  call->fail = std::move(fail);
  call->completion = std::move(completion);
  call->shaping = std::move(shaping);

  call->ticket = ++lastTicket_;
  call->signIn = session.currentSignIn();
  if (!prepareRequest(*call, url, std::move(body), std::move(extraHeader))) {
    failUnsent(call);
    return call->ticket;
  }
  send(call);
  return call->ticket;
}

bool NetWorkSharedInstance::prepareRequest(Call& call, const std::string& url, nlohmann::json body,
                                           nlohmann::json extraHeader) {
  auto& session = SharedInstance::sharedInstance();
  service::RequestEnvelopeParts parts;
  parts.serviceCode = call.serviceCode;
  parts.appToken = session.appToken();
  call.appToken = parts.appToken;
  parts.sessionKey = session.key();
  parts.body = std::move(body);
  parts.extraHeader = std::move(extraHeader);
  auto envelope = service::buildRequestEnvelope(parts);
  if (!envelope) {
    platform::log("envelope", "could not encipher the request " + call.serviceCode);
    return false;
  }
  if (platform::logIsWritten())
    platform::log("request " + call.serviceCode,
                  service::compactJson(platform::redactJson(parts.body)));
  call.request = platform::HttpRequest::post(url + envelope->digest, envelope->text,
                                             platform::ByteCap::answers());
  call.request->tag = call.tag;
  call.request->serviceCode = call.serviceCode;
  return true;
}

void NetWorkSharedInstance::send(std::shared_ptr<Call> call) {
  // A sign-out made under a sign-in (one from before any has none to end).
  const bool signOut = call->serviceCode == service::codes::kSignOut && call->signIn != 0;
  {
    std::lock_guard lock(mutex_);
    // A layer that has ended (or been replaced) dropped its calls: one that
    // comes in late (from a thread still on its way) goes nowhere, rather
    // than holding the layer through its transfer with nobody to end it.
    // A call whose sign-in ended while it was being made (signInEnded
    // could not drop it yet) is not sent either: it would carry the
    // credentials of an agent who has gone. The check is made under the
    // lock signInEnded takes after the sign-in has ended, so every call is
    // either refused here or dropped there.
    // Nor is one made while its sign-in's sign-out is out: the server may
    // take the sign-out first and refuse it, a refusal that would be
    // handed to a sign-in that is ending, or to the next agent's.
    const bool signingOut = call->signIn != 0 && call->signIn == signingOut_ &&
                            call->serviceCode != service::codes::kSignOut;
    if (ended_ || signingOut || SharedInstance::sharedInstance().signInHasEnded(call->signIn)) {
      if (!ended_)
        platform::log("request " + call->serviceCode, signingOut
                                                          ? "not sent: its sign-in is signing out"
                                                          : "not sent: its sign-in has ended");
      call->success = nullptr;
      call->fail = nullptr;
      call->completion = nullptr;
      call->shaping = {};
      return;
    }
    requestArray_.push_back(call);
    // A sign-out marks its sign-in in the step that adds it: no call of
    // that sign-in slips in after it, and an end that drops it in the
    // meantime clears the mark with it.
    if (signOut) signingOut_ = call->signIn;
  }
  if (signOut) signOutSent(*call);
  auto self = shared_from_this();
  call->request->onFinished = [self, call](platform::HttpRequest& request) {
    self->requestFinished(call, request);
  };
  call->request->onFailed = [self, call](platform::HttpRequest&) { self->requestFailed(call); };
  if (call->serviceCode == service::codes::kRegisterDeviceToken && call->tag == kTagPlain)
    call->request->startSynchronous();
  else
    call->request->startAsynchronous();
}

void NetWorkSharedInstance::forget(const std::shared_ptr<Call>& call) {
  if (call->request) call->request->clearCallbacks();
  call->success = nullptr;
  call->fail = nullptr;
  call->completion = nullptr;
  call->shaping = {};
  std::lock_guard lock(mutex_);
  std::erase(requestArray_, call);
  // A sign-out handled or let go: its sign-in goes on unless it ended, or
  // another sign-out of it is still out (one sent after it drops it).
  const auto signOutOf = [&](const std::shared_ptr<Call>& other) {
    return other->serviceCode == service::codes::kSignOut && other->signIn == call->signIn;
  };
  if (signOutOf(call) && signingOut_ == call->signIn &&
      std::none_of(requestArray_.begin(), requestArray_.end(), signOutOf))
    signingOut_ = 0;
}

void NetWorkSharedInstance::signOutSent(const Call& signOut) {
  // What the sign-in still has out is dropped as its end drops it: an
  // answer the server gives after the sign-out is no answer for anyone.
  dropCallsOf(signOut.signIn, &signOut);
}

void NetWorkSharedInstance::cancel(RequestTicket ticket) {
  if (ticket == 0) return;
  std::shared_ptr<Call> call;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(requestArray_.begin(), requestArray_.end(),
                           [ticket](const auto& c) { return c->ticket == ticket; });
    if (it == requestArray_.end()) return;
    call = *it;
  }
  auto request = call->request;
  forget(call);
  if (request) request->clearCallbacksAndCancel();
}

size_t NetWorkSharedInstance::pendingRequestCount() const {
  std::lock_guard lock(mutex_);
  return requestArray_.size();
}

void NetWorkSharedInstance::requestFinished(const std::shared_ptr<Call>& call,
                                            platform::HttpRequest& request) {
  // Deciphering, inflating and parsing grow with the answer: they run off
  // the main thread, and the reading comes back here to be handed over.
  // A long answer is also made ready there (shape), whether or not it is
  // still wanted when it has been read.
  const auto& response = request.response();
  readAnswerOffMainThread(
      [body = response.body, charset = response.charset(), code = call->serviceCode,
       key = SharedInstance::sharedInstance().key(), bounds = AnswerBounds::fromSettings(),
       shape = call->shaping.shape, readList = call->shaping.readList] {
        // A long answer's reading takes seconds: it is said when it begins.
        constexpr size_t kLongAnswerBytes = size_t{1} << 20;
        if (body.size() >= kLongAnswerBytes)
          platform::log("answer " + code, "reading " + std::to_string(body.size()) + " bytes");
        auto list = readList ? readList() : nullptr;
        auto reading = readAnswer(body, charset, code, key, bounds, list.get());
        if ((shape || list) && reading.kind == AnswerReading::Kind::kDecoded &&
            service::integerValue(service::member(reading.answer, "code")) == 200)
          reading.shaped = list ? list->finish(reading.answer) : shape(reading.answer);
        return reading;
      },
      [self = shared_from_this(), call](AnswerReading& reading) {
        self->answerRead(call, reading);
      });
}

bool NetWorkSharedInstance::takeForDelivery(const std::shared_ptr<Call>& call) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find(requestArray_.begin(), requestArray_.end(), call);
    if (it == requestArray_.end()) return false;  // cancelled or dropped meanwhile
    requestArray_.erase(it);
  }
  // A call of a sign-in that has ended is no longer here: signInEnded
  // dropped it, or send() never took it.
  if (!ended_) return true;
  forget(call);
  return false;
}

void NetWorkSharedInstance::answerRead(const std::shared_ptr<Call>& call, AnswerReading& reading) {
  if (!takeForDelivery(call)) return;
  bool tokenRefused = false;
  switch (reading.kind) {
    case AnswerReading::Kind::kNotJson:
    case AnswerReading::Kind::kUndecodable:
      // Nothing of it can be read (an error page, a result cut short): the
      // request fails, saying so, and its caller shows what it shows on a
      // failure rather than waiting for ever.
      return failCall(call, RequestFailure::kUnreadable);
    case AnswerReading::Kind::kTooLarge:
      // Past the bounds of what an answer may be.
      return failCall(call, RequestFailure::kTooLarge);
    case AnswerReading::Kind::kStopped:
      break;  // read for nobody: the application ends
    case AnswerReading::Kind::kHeaderOnly:
      if (!call->silent() && call->success)
        call->success(service::member(reading.header, "message"), false);
      // The launch's check of a stored token ("9998") handles its own
      // refusal; a refusal of a token already replaced (several requests
      // went out with it) leaves the new one alone.
      if (isAppTokenRefusal(reading.header) &&
          call->serviceCode != service::codes::kRegisterDeviceToken &&
          call->appToken == SharedInstance::sharedInstance().appToken())
        tokenRefused = true;
      break;
    case AnswerReading::Kind::kDecoded: {
      const nlohmann::json& decoded = reading.answer;
      const int64_t code = service::integerValue(service::member(decoded, "code"));
      if (code == 200) {
        if (call->shaping.shaped && reading.shaped.has_value())
          call->shaping.shaped(decoded, std::move(reading.shaped));
        else if (call->success)
          call->success(decoded, true);
      } else if (code == 201) {
        // The payment's refusals name the application ("policyId") beside
        // the bank's word: their whole answer goes on.
        const std::string refusedCode =
            service::textValue(service::member(reading.header, "serviceCode"));
        if (refusedCode == service::codes::kPay || refusedCode == service::codes::kPaymentCode) {
          if (call->success) call->success(decoded, false);
        } else if (!call->silent() && call->success) {
          call->success(service::member(decoded, "message"), false);
        }
      } else {
        // Read, but neither an answer nor a refusal (a server error's code):
        // the request fails, saying so, as an unreadable answer does.
        platform::log("answer " + call->serviceCode, "code " + std::to_string(code));
        return failCall(call, RequestFailure::kOtherCode);
      }
      break;
    }
  }
  if (call->tag == kTagCompletion && call->completion) call->completion();
  hideCurrentOverlay();
  forget(call);
  if (tokenRefused) appTokenRefused();
}

void NetWorkSharedInstance::failUnsent(const std::shared_ptr<Call>& call) {
  {
    std::lock_guard lock(mutex_);
    if (SharedInstance::sharedInstance().signInHasEnded(call->signIn)) return;  // as in send()
    requestArray_.push_back(call);
  }
  onMainThread([self = shared_from_this(), call] { self->requestFailed(call); });
}

void NetWorkSharedInstance::requestFailed(const std::shared_ptr<Call>& call) {
  if (!takeForDelivery(call)) return;
  platform::log("request failed " + call->serviceCode,
                call->request ? call->request->errorMessage() : std::string("not sent"));
  const bool tooLarge = call->request && call->request->isTooLarge();
  const bool timedOut = call->request && call->request->error() == platform::HttpError::kTimedOut;
  failCall(call, tooLarge   ? RequestFailure::kTooLarge
                 : timedOut ? RequestFailure::kTimedOut
                            : RequestFailure::kDropped);
}

void NetWorkSharedInstance::failCall(const std::shared_ptr<Call>& call, RequestFailure kind) {
  hideCurrentOverlay();
  if (call->completion) call->completion();
  if (call->fail) call->fail(kind);
  forget(call);
}

void NetWorkSharedInstance::signInEnded(uint64_t signIn) {
  dropCallsOf(signIn, nullptr);
}

void NetWorkSharedInstance::dropCallsOf(uint64_t signIn, const Call* kept) {
  std::vector<std::shared_ptr<Call>> dropped;
  {
    std::lock_guard lock(mutex_);
    for (const auto& call : requestArray_)
      if (call->signIn == signIn && call.get() != kept) dropped.push_back(call);
  }
  if (dropped.empty()) return;
  platform::log("sign-out", std::to_string(dropped.size()) + " requests of the sign-in dropped");
  for (const auto& call : dropped) {
    auto request = call->request;
    forget(call);
    if (request) request->clearCallbacksAndCancel();
  }
}

void NetWorkSharedInstance::showAlertInfo(const std::string& message) {
  if (ended_) return;
  onMainThread([message] {
    if (auto presenter = requestPresenter()) presenter->showLayerAlert(message);
  });
}
