// App authentication, device-token registration and the automatic sign-in.
#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "service/codec/envelope_des.h"
#include "service/codec/json_values.h"
#include "service/records/login_records.h"
#include "service/request/answer_reading.h"
#include "service/request/main_thread.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/present_text.h"
#include "service/request/server_address.h"
#include "service/request/server_sentences.h"
#include "service/request/service_codes.h"
#include "service/request/sign_in_host.h"
#include "service/request/sign_in_session.h"
#include "service/session/device_param.h"
#include "service/session/request_presenter.h"
#include "service/session/shared_instance.h"

namespace {

bool hasStoredCredentials() {
  auto& session = SharedInstance::sharedInstance();
  return service::isPresentText(session.getAppUserName()) &&
         service::isPresentText(session.getAppPassWord());
}

constexpr const char* kAuthenticationFailed = "程序认证失败,无法进行网络请求!";

// The authentication's own alert: the layer's one-alert rule does not apply.
void showAuthenticationAlert(const std::string& message) {
  if (auto presenter = requestPresenter()) presenter->showAlert(message);
}

// The lambda keeps the pointer, not the text, so name must outlive the post: pass a string
// literal.
void postOnMain(const char* name) {
  onMainThread([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

}  // namespace

// False means that a gate stopped the request, and then will not run. True does not promise a call
// of then: a request dropped on its way, as when the layer ends, loses its callbacks.
bool NetWorkSharedInstance::requestdeviceToken(std::function<void(bool tokenRefused)> then) {
  auto token = SharedInstance::sharedInstance().getDeviceToken();
  // Without a device token the body stays null, which the request layer turns into an empty
  // object; the request still goes out and so still tries the app token.
  nlohmann::json body = nullptr;
  if (token) body = {{"deviceToken2", *token}};
  // Sent synchronously on this thread; the answer is delivered on the main thread.
  return networkWithRequestUrlStr(
             mainRequestUrl(), service::codes::kRegisterDeviceToken, false, false, body,
             [then](const nlohmann::json& result, bool ok) {
               platform::log("9998 answer",
                             (ok ? "ok " : "refused ") + service::compactJson(result));
               // answerRead leaves a token refusal of this service code to its caller, so it has
               // to be recognised here.
               if (then)
                 then(!ok && service::refusalOf(result) == service::Refusal::kAppTokenRefused);
             },
             [then](const std::string& message, bool) {
               // A failed transfer or an unreadable answer says nothing about the token, so it is
               // not reported as a refusal.
               platform::log("9998 failed", message);
               if (then) then(false);
             }) != 0;
}

// The sign-in is only started here: success and the notification do not wait for its outcome.
// success gets null, as there is no authentication answer to pass on.
void NetWorkSharedInstance::storedTokenAccepted(SuccessBlock success) {
  auto& session = SharedInstance::sharedInstance();
  if (session.getAutologin() && hasStoredCredentials()) autoLanUser();
  onMainThread([success] {
    if (success) success(nullptr, true);
  });
  postOnMain("GetAppToken_Success");
}

// The token must be dropped first: whenAuthenticated reports true as soon as it finds one in
// memory or stored, and would then authenticate nothing.
void NetWorkSharedInstance::appTokenRefused() {
  platform::log("app token refused by the server", "authenticating again");
  dropAppToken();
  whenAuthenticated([](bool authenticated) {
    platform::log("authentication after a refused token", authenticated ? "done" : "failed");
  });
}

// Takes one of three roads: try the stored token, join an authentication already in flight, or
// start a new one. The fail block is ignored; on a failure success is simply not called, and a
// caller who must hear of failures uses whenAuthenticated.
void NetWorkSharedInstance::appAuthenticate_tokenAndKeyWithSuccessBlock(SuccessBlock success,
                                                                        FailBlock) {
  auto& session = SharedInstance::sharedInstance();
  if (auto key = session.getStoredKey();
      service::isPresentText(key) && !service::canEncipherWith(*key)) {
    // A key that cannot encipher would fail every request: authenticate afresh.
    platform::log("stored session key unusable", "authenticating again");
    // This removes the stored token too, so the test below fails and a new authentication follows.
    dropAppToken();
  }
  if (auto stored = session.getStoredAppToken(); service::isPresentText(stored)) {
    // Token and key must be in the session before the registration is sent, since prepareRequest
    // reads both from there.
    session.setAuthSuccess(true);
    session.setAppToken(*stored);
    session.setKey(session.getStoredKey().value_or(""));
    // The stored token is tried with the device token's registration. One
    // the server has ended since the last run (idle too long) is dropped
    // and the application authenticates afresh, instead of sending every
    // request with a token nobody knows.
    auto self = shared_from_this();
    const bool sent = requestdeviceToken([self, success](bool tokenRefused) {
      if (!tokenRefused) {
        self->storedTokenAccepted(success);
        return;
      }
      platform::log("stored app token refused by the server", "authenticating again");
      self->dropAppToken();
      // With the stored token gone, this second pass skips the branch it came from, so it does not
      // go round again.
      self->appAuthenticate_tokenAndKeyWithSuccessBlock(success, nullptr);
    });
    if (!sent) storedTokenAccepted(success);  // stopped at a gate: nothing will answer
    return;
  }

  {
    // The authentication in flight serves this call too.
    std::lock_guard lock(mutex_);
    // The flag is tested and the waiter added under one lock, so authenticationEnded cannot empty
    // the list in between and leave this waiter behind.
    if (authenticating_) {
      authenticationWaiters_.push_back([success](bool authenticated) {
        if (authenticated && success) success(nullptr, true);
      });
      return;
    }
    // From here every way out must reach authenticationEnded; a flag left set would make later
    // calls wait for an answer that never comes.
    authenticating_ = true;
  }
  nlohmann::json body = DeviceParam().getAppleParams();
  body["clientType"] = "03";
  // This member also exempts the request from the layer's app-token gate, which it could not pass
  // while there is no token.
  body["factoryOwner"] = "apple";
  auto self = shared_from_this();
  // An unreachable server ends the request at the layer's gate, unanswered.
  const bool reachable = platform::Reachability::shared().isReachable(mainRequestUrl());
  networkWithRequestUrlStr(
      mainRequestUrl(), service::codes::kAppAuthenticate, false, false, body,
      [self, success](const nlohmann::json& result, bool ok) {
        auto& session = SharedInstance::sharedInstance();
        const std::string token = service::textValue(service::member(result, "appToken"));
        const std::string key = service::textValue(service::member(result, "key"));
        // Only an accepted answer is held to its key. A refusal carries the server's message
        // instead and goes to the next branch, which shows it.
        if (ok && !service::canEncipherWith(key)) {
          // Stored, a key that cannot encipher would fail every later request.
          platform::log("0000 answer", "the session key cannot encipher; not stored");
          session.setAuthSuccess(false);
          showAuthenticationAlert(kAuthenticationFailed);
          self->authenticationEnded(false);
          return;
        }
        if (!ok) {
          session.setAuthSuccess(false);
          showAuthenticationAlert(service::textValue(result));
          self->authenticationEnded(false);
          return;
        }
        // Memory and storage are both filled before the notification and the waiters, because
        // either may send requests at once and these need the token and key.
        session.setAppToken(token);
        session.setKey(key);
        session.setAuthSuccess(true);
        session.setStoredAppToken(token);
        session.setStoredKey(key);
        platform::NotificationCenter::defaultCenter().post("GetAppToken_Success");
        self->authenticationEnded(true);
        // The synchronous registration runs off the main thread so the
        // interface keeps going; the rest follows on the main thread, in order.
        platform::runInBackground([self, success, result] {
          // No callback is passed: at this point the registration's outcome is only logged.
          self->requestdeviceToken();
          platform::RunLoop::main().post([self, success, result] {
            if (SharedInstance::sharedInstance().getAutologin() && hasStoredCredentials())
              self->autoLanUser();
            if (success) success(result, true);
          });
        });
      },
      [self](const std::string& message, bool) {
        SharedInstance::sharedInstance().setAuthSuccess(false);
        platform::log("0000 failed", message);
        self->authenticationEnded(false);
      });
  // A request stopped at the gate calls neither block, so the flag is cleared and the waiters are
  // told here.
  if (!reachable) authenticationEnded(false);
}

// Clears the copies in memory and in storage together, as the plain request gate and
// whenAuthenticated accept either one.
void NetWorkSharedInstance::dropAppToken() {
  auto& session = SharedInstance::sharedInstance();
  session.setAuthSuccess(false);
  session.setAppToken("");
  session.setKey("");
  session.removeStoredAppToken();
  session.setStoredKey("");
}

// The waiters are swapped out under the lock but run after it is released, since one may call back
// into the layer, which locks mutex_ again. The flag is already down by then, so such a call can
// start a new authentication.
void NetWorkSharedInstance::authenticationEnded(bool authenticated) {
  std::vector<std::function<void(bool)>> waiters;
  {
    std::lock_guard lock(mutex_);
    authenticating_ = false;
    waiters.swap(authenticationWaiters_);
  }
  if (waiters.empty()) return;
  onMainThread([waiters = std::move(waiters), authenticated] {
    for (const auto& waiter : waiters) waiter(authenticated);
  });
}

// Here true means that a token is at hand, in memory or stored, not that the server has just
// confirmed it. That answer is posted, so done does not run inside this call even on the main
// thread.
void NetWorkSharedInstance::whenAuthenticated(std::function<void(bool)> done) {
  auto& session = SharedInstance::sharedInstance();
  if (!session.appToken().empty() || service::isPresentText(session.getStoredAppToken())) {
    platform::RunLoop::main().post([done = std::move(done)] { done(true); });
    return;
  }
  bool start = false;
  {
    std::lock_guard lock(mutex_);
    // Added before the start, so that the authentication begun below answers it too. If two
    // threads both find the flag down, the second start merely joins the first as a waiter that
    // does nothing.
    authenticationWaiters_.push_back(std::move(done));
    start = !authenticating_;
  }
  if (start) appAuthenticate_tokenAndKeyWithSuccessBlock(nullptr, nullptr);
}

void NetWorkSharedInstance::autoLanUser() {
  auto& session = SharedInstance::sharedInstance();
  auto userName = session.getAppUserName();
  auto password = session.getAppPassWord();
  if (!service::isPresentText(userName) || !service::isPresentText(password)) return;
  nlohmann::json body = {{"userName", *userName}, {"password", *password}};
  if (auto token = session.getDeviceToken(); service::isPresentText(token))
    body["deviceToken2"] = *token;
  auto self = shared_from_this();
  networkWithRequestUrlStr(
      mainRequestUrl(), service::codes::kSignIn, false, false, body,
      [self](const nlohmann::json& result, bool ok) {
        if (!ok) {
          platform::log("automatic sign-in refused", service::textValue(result));
          return;
        }
        // Read again when the answer comes, so this is the password stored now, not necessarily
        // the one that was sent.
        auto stored = SharedInstance::sharedInstance().getAppPassWord().value_or("");
        auto record = fillSessionFromSignIn(result, stored);
        platform::RunLoop::main().postAfter(1.0, [self, record] { self->mainThread(record); });
      },
      [](const std::string& message, bool) { platform::log("automatic sign-in failed", message); });
}

// The landed flag is set before Login_Success is posted, so that observers can at once send
// requests that need a user id. Both happen even without a presenter or host.
void NetWorkSharedInstance::mainThread(std::shared_ptr<LoginResponseVO> record) {
  SharedInstance::sharedInstance().setAlreadyLanded(true);
  auto presenter = requestPresenter();
  if (auto host = presenter ? presenter->signInHost() : nullptr) {
    host->setAgentObj(record ? record->agentVO : nullptr);
    host->removeSignInView();
  }
  platform::NotificationCenter::defaultCenter().post("Login_Success");
}
