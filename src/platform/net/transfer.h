#pragma once

// One running transfer on the network thread: the curl handle, its
// callbacks, the download file and the inactivity clock. Internal to
// platform_net.

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/crypto_engine.h"
#include "platform/foundation/local_fd.h"
#include "platform/net/http_request.h"
#include "platform/net/resume_record.h"
#include "platform/net/transfer_config.h"

namespace platform {

class BandwidthMeter;
struct QueueState;
struct SyncWaiter;

class Transfer {
 public:
  using Clock = std::chrono::steady_clock;

  Transfer(std::shared_ptr<HttpRequest> request, std::shared_ptr<QueueState> queue,
           std::shared_ptr<SyncWaiter> waiter, BandwidthMeter& meter);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Sets the handle up; on failure returns the result to report.
  std::optional<HttpResult> prepare();
  CURL* handle() const { return easy_; }
  // No data moved for longer than the time-out, or the deadline passed.
  bool overdue(Clock::time_point now) const;
  // The outcome once curl has finished with the handle.
  HttpResult complete(CURLcode code);
  // The outcome of a transfer stopped by the thread (time-out).
  HttpResult abandon(HttpError error, std::string message);

  const std::shared_ptr<HttpRequest>& request() const { return request_; }
  const std::shared_ptr<QueueState>& queue() const { return queue_; }
  const std::shared_ptr<SyncWaiter>& waiter() const { return waiter_; }

 private:
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onWrite(char* data, size_t size, size_t count, void* self);
  static size_t onRead(char* buffer, size_t size, size_t count, void* self);
  static int onSeek(void* self, curl_off_t offset, int origin);
  static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                        curl_off_t ulNow);

  bool isDownload() const { return !destination_.empty(); }
  bool headerBlockEnded();
  bool openFile();
  // Takes the whole the answer announces (a resume: the recorded one) and,
  // for a whole answer, records it for a later resume.
  void noteAnnouncedTotal();
  // For a success answer of which a digest was given (by it or, for the
  // rest of a file, by the first answer), sets the digest going, fed
  // first with the part kept from before.
  void startDigest();
  // Whether the bytes arrived are those of the digest given (true when
  // none was given).
  bool digestMatches();
  // Whether the answer is an error answer to a resume, which goes beside the
  // partial file and leaves it for the next attempt.
  bool errorAnswerToResume() const;
  // Removes the partial file and its record: the next attempt starts afresh.
  void dropPartialFile();
  // Removes the partial file's record, unless its place was refused: what
  // is no record file there is refused once, logged by the opener, and
  // left for the rest of the transfer.
  void dropResumeRecord();
  // Posts to the request on the main run loop (asynchronous requests only).
  void post(std::function<void(HttpRequest&)> event);

  std::shared_ptr<HttpRequest> request_;
  std::shared_ptr<QueueState> queue_;
  std::shared_ptr<SyncWaiter> waiter_;
  BandwidthMeter& meter_;

  std::shared_ptr<const TransferConfig> config_;
  // Shorthands into config_.
  const std::string& body_;
  const std::filesystem::path& destination_;
  const std::filesystem::path& temporary_;
  // The file the answer is written to: the temporary file, or a file beside
  // it when an error answer to a resume must not overwrite the partial file.
  std::filesystem::path writing_;

  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char errorText_[CURL_ERROR_SIZE] = {};
  HttpResponse response_;

  size_t readOffset_ = 0;
  curl_off_t uploaded_ = 0;
  curl_off_t downloaded_ = 0;
  Clock::time_point started_;
  Clock::time_point lastActivity_;
  Clock::time_point lastProgressPost_;

  // The file written to. Each write is done at once, unbuffered, so what
  // arrived is on the file at every moment; it is closed with the transfer.
  LocalFd file_;
  int64_t resumeOffset_ = 0;              // bytes asked to skip
  ResumeRecord resumeRecord_;             // what the first answer announced, when resuming
  int64_t expectedTotal_ = -1;            // the file's announced length; -1 when unknown
  int64_t appendedTo_ = 0;                // bytes kept because the server honoured the range
  size_t written_ = 0;                    // bytes this transfer wrote to the file
  std::unique_ptr<DigestStream> digest_;  // the file's bytes so far, when checked
  std::string expectedDigest_;            // "" when given unreadable
  bool digestGiven_ = false;
  bool headersSeen_ = false;
  bool fileFailed_ = false;
  bool rangeRefused_ = false;
  bool redirectRefused_ = false;
  bool resumeMismatch_ = false;
  bool tooLarge_ = false;
  bool recordRefused_ = false;  // the resume record's place holds no record file
};

}  // namespace platform
