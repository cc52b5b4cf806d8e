/*
 * Builds requests, fixes their settings when they start and reports their outcome. Starting goes
 * through freeze(), which copies the public fields into a configuration, and then to the network
 * thread, by a queue or synchronously. Events come back through the deliver methods, and either
 * deliverResult() or cancelOnMainThread() ends the request. Whichever comes first sets ended_, and
 * what arrives afterwards is dropped.
 */
#include "platform/net/http_request.h"

#include "platform/foundation/limit_settings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_queue.h"
#include "platform/net/network_thread.h"
#include "platform/net/transfer_config.h"

namespace platform {

namespace {

// Runs a copy of the callback, so that it may replace or clear itself.
template <class F, class... Args>
void callIfSet(const F& callback, Args&&... args) {
  if (!callback) return;
  F copy = callback;
  copy(std::forward<Args>(args)...);
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::get(std::string url, ByteCap cap) {
  auto request = std::make_shared<HttpRequest>(cap);
  request->url = std::move(url);
  return request;
}

std::shared_ptr<HttpRequest> HttpRequest::getPicture(std::string url) {
  return get(std::move(url), ByteCap::pictures());
}

std::shared_ptr<HttpRequest> HttpRequest::getPage(std::string url) {
  return get(std::move(url), ByteCap::pages());
}

// These failures share kConnection and are told apart by their message alone. The start is
// compared, so further text may follow it; changing the wording where the error is made breaks the
// test.
bool HttpRequest::isTooLarge() const {
  return error_ == HttpError::kConnection && errorMessage_.starts_with(kTooLargeMessage);
}

bool HttpRequest::isResumeRefused() const {
  return error_ == HttpError::kConnection && errorMessage_.starts_with(kResumeRefusedMessage);
}

bool HttpRequest::isDigestMismatch() const {
  return error_ == HttpError::kConnection && errorMessage_ == kDigestMismatchMessage;
}

std::shared_ptr<HttpRequest> HttpRequest::post(std::string url, std::string body, ByteCap cap,
                                               std::string contentType) {
  auto request = get(std::move(url), cap);
  request->method = "POST";
  request->body = std::move(body);
  request->contentType = std::move(contentType);
  // A POST takes both times from the settings, while a request from get() keeps those it was
  // constructed with.
  request->timeout = Settings::shared().number(setting::kRequestTimeout, 30.0);
  request->deadline = Settings::shared().number(setting::kRequestDeadline, 60.0);
  return request;
}

std::shared_ptr<HttpRequest> HttpRequest::formPost(
    std::string url, const std::vector<std::pair<std::string, std::string>>& values, ByteCap cap) {
  return post(std::move(url), formUrlEncode(values), cap,
              "application/x-www-form-urlencoded; charset=utf-8");
}

std::shared_ptr<HttpRequest> HttpRequest::download(std::string url,
                                                   std::filesystem::path destination,
                                                   std::filesystem::path temporaryFile, ByteCap cap,
                                                   bool allowResume) {
  auto request = get(std::move(url), cap);
  request->downloadDestination = std::move(destination);
  request->temporaryFile = std::move(temporaryFile);
  request->allowResume = allowResume;
  return request;
}

// A callback that captured a shared pointer to its own request keeps that request alive until it
// is cleared here.
void HttpRequest::clearCallbacks() {
  onResponseHeaders = nullptr;
  onData = nullptr;
  onProgress = nullptr;
  onFinished = nullptr;
  onFailed = nullptr;
}

void HttpRequest::startAsynchronous() {
  HttpQueue::shared().add(shared_from_this());
}

// Blocks until the transfer ends, and returns the result as well as delivering it to the
// callbacks. Off the main thread the delivery is posted, so this may return before the callbacks
// have run. The request must be owned by a shared_ptr.
HttpResult HttpRequest::startSynchronous() {
  auto self = shared_from_this();
  // A second start fails by its return value alone; no callback runs and the first transfer is
  // untouched.
  if (!freeze()) return {HttpError::kConnection, "already started", {}};
  HttpResult result = NetworkThread::shared().runSynchronously(self);
  if (RunLoop::main().isMainThread()) {
    deliverResult(result);
  } else {
    RunLoop::main().post([self, result]() mutable { self->deliverResult(std::move(result)); });
  }
  return result;
}

// The exchange lets one caller through, even when two threads start the request together. Changes
// to the fields after this no longer reach the configuration.
bool HttpRequest::freeze() {
  if (submitted_.exchange(true)) return false;
  auto config = std::make_shared<TransferConfig>(maxBytes);
  config->url = url;
  config->method = method;
  config->body = body;
  config->contentType = contentType;
  config->headers = headers;
  // Zero or a negative number means the default timeout, but for the deadline it becomes 0.
  config->timeout = timeout > 0 ? timeout : kDefaultTimeout;
  config->deadline = deadline > 0 ? deadline : 0;
  config->destination = downloadDestination;
  config->temporary = temporaryFile;
  // A download to "docs/a.pdf" without a temporary file of its own uses "docs/a.pdf.part".
  if (!config->destination.empty() && config->temporary.empty())
    config->temporary = config->destination.string() + ".part";
  config->allowResume = allowResume;
  // The flags record which callbacks are set at the start; setting one later does not change them.
  config->wantsHeaders = static_cast<bool>(onResponseHeaders);
  config->wantsData = static_cast<bool>(onData);
  config->wantsProgress = static_cast<bool>(onProgress);
  config_ = std::move(config);
  return true;
}

// From another thread the cancel takes effect when the main loop reaches it, so a result delivered
// before that still wins. The posted call keeps the request alive meanwhile.
void HttpRequest::cancel() {
  if (RunLoop::main().isMainThread()) {
    cancelOnMainThread(true);
    return;
  }
  RunLoop::main().post([self = shared_from_this()] { self->cancelOnMainThread(true); });
}

void HttpRequest::clearCallbacksAndCancel() {
  if (RunLoop::main().isMainThread()) {
    cancelOnMainThread(false);
    return;
  }
  RunLoop::main().post([self = shared_from_this()] { self->cancelOnMainThread(false); });
}

void HttpRequest::cancelOnMainThread(bool withCallback) {
  if (ended_) return;
  // Set before onFailed runs, so that a cancel() from inside that callback returns at once.
  ended_ = true;
  error_ = HttpError::kCancelled;
  errorMessage_ = "cancelled";
  if (!withCallback) clearCallbacks();
  // A request that was never started has nothing to stop on the network thread, but still reports
  // its cancellation.
  if (submitted_) NetworkThread::shared().cancel(shared_from_this());
  // Without withCallback, onFailed is already empty here and nothing is called.
  callIfSet(onFailed, *this);
  clearCallbacks();
}

void HttpRequest::deliverHeaders(HttpResponse headersOnly, int64_t partialSize) {
  if (ended_) return;
  // This response is provisional: deliverResult() replaces it with the final one.
  response_ = std::move(headersOnly);
  partialDownloadSize_ = partialSize;
  callIfSet(onResponseHeaders, *this);
}

void HttpRequest::deliverData(const std::string& chunk) {
  if (ended_) return;
  // The view points into chunk, so a callback that keeps the data must copy it.
  callIfSet(onData, *this, std::string_view(chunk));
}

void HttpRequest::deliverProgress(double progress) {
  if (ended_) return;
  callIfSet(onProgress, *this, progress);
}

void HttpRequest::deliverResult(HttpResult result) {
  if (ended_) return;
  ended_ = true;
  // The outcome is stored before the callback runs, since the callback receives just the request
  // and reads it from there.
  error_ = result.error;
  errorMessage_ = std::move(result.errorMessage);
  response_ = std::move(result.response);
  callIfSet(error_ == HttpError::kNone ? onFinished : onFailed, *this);
  clearCallbacks();  // releases what the callbacks hold
}

// The figure covers the transfers of all requests together, not this one alone.
double HttpRequest::averageBandwidthUsedPerSecond() {
  return NetworkThread::shared().meter().average();
}

std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& values) {
  // Only the unreserved characters of RFC 3986 (letters, digits, "-", ".",
  // "_", "~") stay as they are; every other byte is written "%XX".
  auto escape = [](const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
      // Unsigned, so that a byte above 0x7F gives a valid index into kHex: 0xC3 splits into 12 and
      // 3 and is written "%C3".
      const auto u = static_cast<unsigned char>(c);
      // Plain ASCII ranges, independent of the locale. A space is not among them and becomes
      // "%20", not "+".
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '.' || c == '_' || c == '~') {
        out += c;
      } else {
        out += '%';
        out += kHex[u >> 4];
        out += kHex[u & 0xF];
      }
    }
    return out;
  };
  std::string out;
  for (const auto& [name, value] : values) {
    // The pairs ("a", "1 2") and ("b", "") give "a=1%202&b=". Even a pair of empty texts writes
    // "=", so out is empty before the first pair only.
    if (!out.empty()) out += '&';
    out += escape(name) + "=" + escape(value);
  }
  return out;
}

}  // namespace platform
