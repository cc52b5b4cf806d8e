#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "service/request/answer_reading.h"
#include "service/request/request_failure.h"

namespace platform {
class HttpRequest;
}
class LoginResponseVO;
struct AnswerReading;

// (result, ok): the decoded answer and true for code 200; the server's
// message (a JSON text) and false for a refusal; for "5085" and "5086" the
// whole answer and false.
using SuccessBlock = std::function<void(const nlohmann::json& result, bool ok)>;
// FailBlock (request_failure.h): (what happened, false) when the request
// ended without an answer it could hand over, one of the texts below; or
// the failure's kind beside them.
// A transport failure or time-out.
inline constexpr const char* kNetworkTroubleText = "网络异常请稍候重试";
// An answer larger than the device takes (a whole book of hundreds of
// thousands of customers): it came, and is refused for its size.
inline constexpr const char* kAnswerTooLargeText = "数据过多，无法显示";
// An answer that came and cannot be read at all: not JSON (an error page),
// not deciphered, cut short.
inline constexpr const char* kAnswerUnreadableText = "服务器返回的数据无法读取";
// An answer that came, was read, and carries a code that is neither success
// (200) nor refusal (201): nothing of it can be handed over. Also the
// reason of a request let go without an answer at all.
inline constexpr const char* kNothingCameText = "未能获取到相关数据";
using CompletionBlock = std::function<void()>;
// A long answer made ready off the main thread. shape runs on the thread
// that reads the answer, on a decoded answer of code 200, and may take what
// it needs out of it (into rows, a cache): it runs also when the request
// has been cancelled or dropped after its answer came, so what it keeps is
// kept; it must hold nothing that lives on the main thread. shaped then
// gets, on the main thread and only when the request is still wanted, the
// rest of the answer and what shape made, instead of success.
// readList, when given, takes shape's place: the reader it makes for each
// reading reads the answer's list as the answer is parsed, and what it
// makes of the rest goes to shaped.
struct AnswerShaping {
  std::function<std::any(nlohmann::json& answer)> shape;
  std::function<std::unique_ptr<AnswerListReader>()> readList;
  std::function<void(const nlohmann::json& rest, std::any made)> shaped;
};
// A request the layer has taken on, for cancel(); 0 when it went no further
// than one of the layer's gates.
using RequestTicket = uint64_t;

// The one road to the agent server. Every operation is named by a service
// code; the layer checks that the request may go, completes the body, builds
// and signs the envelope, posts it and calls back on the main thread. It shows
// and hides the session's loading overlay and at most one alert of its own,
// through the presenter the kit installs (request_presenter.h): it draws
// nothing itself.
class NetWorkSharedInstance : public std::enable_shared_from_this<NetWorkSharedInstance> {
 public:
  static constexpr int kTagPlain = 0;
  static constexpr int kTagCompletion = 881;
  static constexpr int kTagSilent = 800;

  static NetWorkSharedInstance& sharedInstance();
  static std::shared_ptr<NetWorkSharedInstance> shared();
  // A fresh layer (tests only).
  static void resetForTesting();
  // The application's end: every call still out is dropped without calling
  // back, and the layer sends nothing more (main thread).
  static void endAll();
  // A new launch after endAll() in the same process: the layer sends again.
  static void startAll();
  bool hasEnded() const;

  // The plain operation. A null body stands for an empty one. "9998" is sent
  // synchronously on the calling thread.
  RequestTicket networkWithRequestUrlStr(const std::string& url, const std::string& serviceCode,
                                         bool needUserId, bool needPassword, nlohmann::json body,
                                         SuccessBlock success, FailBlock fail,
                                         AnswerShaping shaping = {});
  // The operation with completion; a body holding "Active": "Active" is silent.
  RequestTicket networkWithRequestUrlStr(const std::string& url, const std::string& serviceCode,
                                         bool needUserId, bool needPassword, nlohmann::json body,
                                         SuccessBlock success, FailBlock fail,
                                         CompletionBlock completion, AnswerShaping shaping = {});
  // Drops a request still out: its callbacks are released without being
  // called and its transfer stops; nothing is shown (main thread). A ticket
  // already handled is ignored.
  void cancel(RequestTicket ticket);

  // Shows the layer's alert (through the presenter the kit installs) unless
  // one of its alerts is already on screen.
  void showAlertInfo(const std::string& message);

  // App authentication, device token and automatic sign-in. The device
  // token's registration tells then (main thread) whether the server
  // refused the app token ("程序认证失败,请重新认证": it ended an idle
  // token); false when the request stopped at a gate and nothing will answer.
  bool requestdeviceToken(std::function<void(bool tokenRefused)> then = nullptr);
  // One "0000" at a time: a call while one is in flight waits for its end.
  void appAuthenticate_tokenAndKeyWithSuccessBlock(SuccessBlock success, FailBlock fail);
  // Runs done(authenticated) on the main thread once the app has a token:
  // at once when it has one, at the end of the authentication in flight, or
  // at the end of one it starts.
  void whenAuthenticated(std::function<void(bool authenticated)> done);
  void autoLanUser();
  void mainThread(std::shared_ptr<LoginResponseVO> record);

  // Requests started and not yet handled.
  size_t pendingRequestCount() const;

  // A sign-out: every request made under that sign-in is dropped as by
  // cancel(), and an answer that comes for one later is never handed over
  // (the session calls it; see SharedInstance::setSignOutHandler). One
  // still being made when the sign-in ends is never sent. So already when
  // the sign-out request ("5023") goes out: until it is handled, the
  // sign-in's other requests are dropped and none is sent.
  void signInEnded(uint64_t signIn);

 private:
  struct Call;
  // Builds the signed envelope and the HTTP request of the call.
  bool prepareRequest(Call& call, const std::string& url, nlohmann::json body,
                      nlohmann::json extraHeader);
  void send(std::shared_ptr<Call> call);
  // The answer has come: it is read off the main thread, then handed over
  // by answerRead (main thread).
  void requestFinished(const std::shared_ptr<Call>& call, platform::HttpRequest& request);
  void answerRead(const std::shared_ptr<Call>& call, AnswerReading& reading);
  void requestFailed(const std::shared_ptr<Call>& call);
  // Ends a call taken for delivery without an answer to hand over: the
  // overlay comes down, the completion runs (in every mode), then the
  // failure callback with what happened.
  void failCall(const std::shared_ptr<Call>& call, RequestFailure kind);
  // A request that could not be made ends as a failed one, on the main thread.
  void failUnsent(const std::shared_ptr<Call>& call);
  // Takes the call out of the requests still out to hand its outcome over:
  // false when it was cancelled or dropped meanwhile (a sign-out drops its
  // calls) or when the layer has ended (it is forgotten then).
  bool takeForDelivery(const std::shared_ptr<Call>& call);
  void forget(const std::shared_ptr<Call>& call);
  // The end of an authentication: its waiters are told on the main thread.
  void authenticationEnded(bool authenticated);
  // The server no longer knows the app token: it is dropped (session and
  // store) and a new one is asked for, so that the next request goes out
  // with it; the refused request itself ends as the answer says.
  void appTokenRefused();
  // Forgets the app token and session key, in the session and the store.
  void dropAppToken();
  // A stored token the server knows: the automatic sign-in, when asked
  // for, and the caller's success.
  void storedTokenAccepted(SuccessBlock success);
  void dropPendingCalls();
  // A sign-out ("5023") has gone out: the other requests of its sign-in are
  // dropped, and none goes out until it is handled (signingOut_).
  void signOutSent(const Call& signOut);
  // Drops the requests of the sign-in still out, but `kept`.
  void dropCallsOf(uint64_t signIn, const Call* kept);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Call>> requestArray_;
  std::atomic<RequestTicket> lastTicket_{0};
  bool authenticating_ = false;  // under mutex_
  uint64_t signingOut_ = 0;      // under mutex_: the sign-in whose sign-out is out
  std::vector<std::function<void(bool)>> authenticationWaiters_;  // under mutex_
  std::atomic<bool> ended_{false};
};
