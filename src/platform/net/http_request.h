#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/work_in_flight.h"
#include "platform/net/byte_cap.h"
#include "platform/net/http_response.h"

namespace platform {

class HttpQueue;
class NetworkThread;
struct QueueState;
struct TransferConfig;

enum class HttpError {
  kNone,
  kTimedOut,    // no data moved for longer than the time-out
  kConnection,  // could not connect, connection dropped, bad address ...
  kCancelled,   // cancel() or a queue's cancelAll()
  kFile,        // a download's temporary or destination file could not be written
};

// Whether the address `location` (a path, or a whole address) reached from
// the address `from` stays with the same scheme, host and port: where a
// redirect is followed, and where credentials sent to `from` may go too.
bool staysWithOrigin(std::string_view from, std::string_view location);

struct HttpResult {
  HttpError error = HttpError::kNone;
  std::string errorMessage;
  HttpResponse response;
  bool ok() const { return error == HttpError::kNone; }
};

// One HTTP transfer. Configure the public members, set the callbacks, then
// start it on a queue (asynchronous) or with startSynchronous(). The transfer
// runs on the network thread; every callback runs on the main run loop, in
// order: onResponseHeaders, onData / onProgress, then exactly one of
// onFinished and onFailed, after which the callbacks are released. The HTTP
// status is reported, never judged: any complete answer is "finished".
//
// Time-out: the request fails with kTimedOut when no data has moved (in
// either direction) for longer than `timeout` seconds, real time, in every
// step of the exchange (a body stalled in its first write too). With a
// `deadline`, it also fails with
// kTimedOut when the whole request takes longer than that, however steadily
// data trickles.
//
// A success answer that gives the digest of its file (Repr-Digest, SHA-256)
// is checked against it as it arrives, off the main thread: bytes that are
// not those of the digest fail the request (isDigestMismatch) and nothing of
// them is kept.
//
// Every request has its cap (`maxBytes`, given when it is made): an answer
// body kept in memory, or a download's file counting a resumed part, that
// would grow past it fails the request (kConnection) as soon as it does,
// or at once when the answer announces a larger length; isTooLarge() says
// so. There is no request without a cap.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  // Default time-out of the client, in seconds.
  static constexpr double kDefaultTimeout = 10.0;

  // A GET of the address.
  static std::shared_ptr<HttpRequest> get(std::string url, ByteCap cap);
  // A GET of a picture, capped by the setting maxPictureBytes (16 MB unless
  // set).
  static std::shared_ptr<HttpRequest> getPicture(std::string url);
  // A GET of a web page or style sheet, capped by maxPageBytes (8 MB).
  static std::shared_ptr<HttpRequest> getPage(std::string url);
  // A POST of the body; without a content type the request carries none.
  // Time-out: the setting requestTimeout (30 s unless set); deadline: the
  // setting requestDeadline (60 s unless set).
  static std::shared_ptr<HttpRequest> post(std::string url, std::string body, ByteCap cap,
                                           std::string contentType = {});
  // A POST of form values, "application/x-www-form-urlencoded; charset=utf-8".
  static std::shared_ptr<HttpRequest> formPost(
      std::string url, const std::vector<std::pair<std::string, std::string>>& values, ByteCap cap);
  // A GET whose body goes to `temporaryFile` and, once complete, is moved to
  // `destination` (replacing it). With allowResume, the length and the
  // validator (ETag, else Last-Modified) and digest of a whole answer are
  // recorded beside the temporary file ("resume/<name>"), and a later
  // download continues that file by asking only for the bytes beyond it
  // (Range, with If-Range; a file whose first answer named no validator is
  // started again); an answer that ignores the range, or answers for a
  // changed file, starts the file again. A 206 that is not exactly the rest
  // of the recorded whole, or does not carry the recorded validator, and a
  // file whose length is not the one announced, fail (isResumeRefused) and
  // drop the temporary file: the next attempt starts from the beginning.
  // The whole file, the kept part with the rest, is checked against the
  // digest the first answer gave (or the 206, when the first gave none); a
  // mismatch fails (isDigestMismatch) and drops the temporary file. A file
  // that grows past the cap is removed, and so is one the disk takes no more
  // of (that download fails with kFile).
  static std::shared_ptr<HttpRequest> download(std::string url, std::filesystem::path destination,
                                               std::filesystem::path temporaryFile, ByteCap cap,
                                               bool allowResume = true);

  // Configuration, read when the request starts.
  std::string url;
  std::string method = "GET";
  std::string body;
  std::string contentType;  // "" sends no Content-Type header
  std::vector<std::pair<std::string, std::string>> headers;
  double timeout = kDefaultTimeout;
  double deadline = 0;                        // 0: no deadline
  ByteCap maxBytes;                           // the most the answer may bring
  std::filesystem::path downloadDestination;  // empty: the body stays in memory
  std::filesystem::path temporaryFile;
  bool allowResume = false;

  // Members that belong to the caller and travel with the request.
  int tag = 0;
  std::string serviceCode;
  nlohmann::json userInfo;

  // Callbacks (main run loop). The request is passed in; its response()
  // holds the status and headers from onResponseHeaders on.
  std::function<void(HttpRequest&)> onResponseHeaders;
  std::function<void(HttpRequest&, std::string_view chunk)> onData;
  // Downloads: received / expected bytes, counting a resumed part; NaN when
  // the length is unknown.
  std::function<void(HttpRequest&, double progress)> onProgress;
  std::function<void(HttpRequest&)> onFinished;
  std::function<void(HttpRequest&)> onFailed;
  void clearCallbacks();

  // Starts on the shared queue (at most 4 running at once).
  void startAsynchronous();
  // Blocks the calling thread until the request has finished or failed and
  // returns the outcome. onFinished / onFailed run on the main run loop:
  // at once when called on the main thread, posted otherwise. The
  // intermediate callbacks are not called.
  HttpResult startSynchronous();

  // Stops the request: onFailed runs at once with kCancelled (on the main
  // thread; called elsewhere, the cancel is posted there) and nothing is
  // reported afterwards. Does nothing once the request has reported its end.
  void cancel();
  // The same without any callback.
  void clearCallbacksAndCancel();

  // State as seen on the main thread.
  const HttpResponse& response() const { return response_; }
  HttpError error() const { return error_; }
  const std::string& errorMessage() const { return errorMessage_; }
  // Whether the request failed because the answer grew past maxBytes.
  bool isTooLarge() const;
  // Whether a download failed because the answer was not the file announced
  // (see download); its temporary file is gone.
  bool isResumeRefused() const;
  // Whether the answer's bytes were not those of the digest the server gave
  // (a download's temporary file is gone).
  bool isDigestMismatch() const;
  bool isFinished() const { return ended_ && error_ == HttpError::kNone; }
  bool hasEnded() const { return ended_; }
  bool isCancelled() const { return error_ == HttpError::kCancelled; }
  // Bytes that a resumed download already had before this transfer.
  int64_t partialDownloadSize() const { return partialDownloadSize_; }

  // Average bytes per second moved by all transfers over the last seconds.
  static double averageBandwidthUsedPerSecond();

  explicit HttpRequest(ByteCap cap) : maxBytes(cap) {}
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

 private:
  friend class HttpQueue;
  friend class NetworkThread;
  friend class Transfer;

  // Delivery on the main thread.
  void deliverHeaders(HttpResponse headersOnly, int64_t partialSize);
  void deliverData(const std::string& chunk);
  void deliverProgress(double progress);
  void deliverResult(HttpResult result);
  void cancelOnMainThread(bool withCallback);
  // Copies the configuration for the network thread, once; false when the
  // request was started before.
  bool freeze();

  HttpResponse response_;
  HttpError error_ = HttpError::kNone;
  std::string errorMessage_;
  bool ended_ = false;
  int64_t partialDownloadSize_ = 0;
  std::atomic<bool> submitted_{false};
  // Held from the moment the request is queued until its result has been
  // delivered on the main thread or it was cancelled.
  std::shared_ptr<InFlight> inFlight_;
  std::shared_ptr<const TransferConfig> config_;  // written once, before submission
  std::weak_ptr<QueueState> queue_;               // guarded by the network thread's lock
};

// "application/x-www-form-urlencoded" text of the values (UTF-8, percent
// escapes for everything but unreserved characters).
std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace platform
