#include "platform/net/transfer.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/foundation/crypto_engine.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/answer_gate.h"
#include "platform/net/bandwidth_meter.h"
#include "platform/net/curl_calls.h"
#include "platform/net/network_thread.h"
#include "platform/net/repr_digest.h"
#include "platform/net/resume_record.h"

namespace platform {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(50);

std::string_view trimLine(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
    s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// The scheme, host and port of an absolute http or https address, lower
// case ("http://host:80"); "" for any other text.
std::string originOf(std::string_view url) {
  std::string lower(url);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view rest(lower);
  std::string scheme;
  for (const char* known : {"http", "https"}) {
    const std::string prefix = std::string(known) + "://";
    if (rest.rfind(prefix, 0) == 0) {
      scheme = known;
      rest.remove_prefix(prefix.size());
      break;  // what follows is the authority ("http://https://h/" names the host "https")
    }
  }
  if (scheme.empty()) return "";
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string hostPort(authority);
  const size_t close = hostPort.rfind(']');
  const size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos || (close != std::string::npos && colon < close))
    hostPort += scheme == "https" ? ":443" : ":80";
  return scheme + "://" + hostPort;
}

// Writes all of `size` bytes, through writes taken in part and interrupted;
// false (errno telling why) when the file takes no more.
bool writeWhole(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool staysWithOrigin(std::string_view from, std::string_view location) {
  location = trimLine(location);
  if (location.rfind("//", 0) == 0)
    return originOf(std::string(from.substr(0, from.find("//"))) + std::string(location)) ==
           originOf(from);
  const size_t colon = location.find(':');
  const size_t slash = location.find_first_of("/?#");
  const bool absolute =
      colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash);
  return !absolute || originOf(location) == originOf(from);
}

Transfer::Transfer(std::shared_ptr<HttpRequest> request, std::shared_ptr<QueueState> queue,
                   std::shared_ptr<SyncWaiter> waiter, BandwidthMeter& meter)
    : request_(std::move(request)),
      queue_(std::move(queue)),
      waiter_(std::move(waiter)),
      meter_(meter),
      config_(request_->config_),
      body_(config_->body),
      destination_(config_->destination),
      temporary_(config_->temporary) {}

Transfer::~Transfer() {
  if (easy_) curlCalls()->easy_cleanup(easy_);
  if (headerList_) curlCalls()->slist_free_all(headerList_);
}

std::optional<HttpResult> Transfer::prepare() {
  easy_ = curlCalls()->easy_init();
  if (!easy_) return HttpResult{HttpError::kConnection, "could not create a transfer", {}};
  auto* h = easy_;
  curlCalls()->easy_setopt(h, CURLOPT_URL, config_->url.c_str());
  curlCalls()->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curlCalls()->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curlCalls()->easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A proxy's answer to the tunnel asked of it is not the server's: its
  // headers would be taken for the file's (and a partial file emptied).
  curlCalls()->easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curlCalls()->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curlCalls()->easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curlCalls()->easy_setopt(h, CURLOPT_ERRORBUFFER, errorText_);
  curlCalls()->easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curlCalls()->easy_setopt(h, CURLOPT_HEADERDATA, this);
  curlCalls()->easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
  curlCalls()->easy_setopt(h, CURLOPT_WRITEDATA, this);
  curlCalls()->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curlCalls()->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curlCalls()->easy_setopt(h, CURLOPT_XFERINFODATA, this);
  curlCalls()->easy_setopt(h, CURLOPT_PRIVATE, this);

  auto addHeader = [this](const std::string& line) {
    headerList_ = curlCalls()->slist_append(headerList_, line.c_str());
  };
  const std::string& method = config_->method;
  const bool hasBody = method != "GET" && method != "HEAD";
  if (hasBody) {
    if (method == "POST") {
      curlCalls()->easy_setopt(h, CURLOPT_POST, 1L);
    } else {
      curlCalls()->easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
      curlCalls()->easy_setopt(h, CURLOPT_UPLOAD, 1L);
    }
    curlCalls()->easy_setopt(h, CURLOPT_READFUNCTION, &Transfer::onRead);
    curlCalls()->easy_setopt(h, CURLOPT_READDATA, this);
    // The body can always be sent again: on a new connection when a kept
    // one dies as the request arrives, and after a redirect that keeps it.
    curlCalls()->easy_setopt(h, CURLOPT_SEEKFUNCTION, &Transfer::onSeek);
    curlCalls()->easy_setopt(h, CURLOPT_SEEKDATA, this);
    curlCalls()->easy_setopt(
        h, method == "POST" ? CURLOPT_POSTFIELDSIZE_LARGE : CURLOPT_INFILESIZE_LARGE,
        static_cast<curl_off_t>(body_.size()));
    addHeader("Expect:");
    addHeader("Transfer-Encoding:");
    addHeader("Content-Type:" +
              (config_->contentType.empty() ? std::string() : " " + config_->contentType));
  } else if (method == "HEAD") {
    curlCalls()->easy_setopt(h, CURLOPT_NOBODY, 1L);
  }
  for (const auto& [name, value] : config_->headers) addHeader(name + ": " + value);

  const size_t cap = config_->maxBytes.bytes();
  if (isDownload() && config_->allowResume) {
    // What stands in the partial file's place: a file to continue, nothing,
    // or what is no file to write. That fails the download here, before any
    // request, as the opener refused it (and logged why), and is left.
    const LocalOpen partial = openLocalFile(temporary_, LocalAccess::kRead, cap);
    if (!partial.opened() && !partial.missing && !partial.tooLarge)
      return HttpResult{
          HttpError::kFile, "could not write " + temporary_.string() + ": " + partial.why, {}};
    // Only a partial file whose whole the first answer announced and named
    // by a validator is continued, and only while it is shorter than that
    // whole and the cap.
    if (partial.opened() && partial.size > 0 && partial.size < cap) {
      const auto record = ResumeRecord::read(resumeRecordPath(temporary_), &recordRefused_);
      if (record && !record->validator.empty() &&
          static_cast<int64_t>(partial.size) < record->total) {
        resumeOffset_ = static_cast<int64_t>(partial.size);
        resumeRecord_ = *record;
      }
    }
    if (resumeOffset_ > 0) {
      addHeader("Range: bytes=" + std::to_string(resumeOffset_) + "-");
      // The rest of the same file, or the whole of a changed one.
      addHeader("If-Range: " + resumeRecord_.validator);
    }
  }
  // An answer announcing more than the cap leaves (beyond a resumed part)
  // fails before its body is read.
  if (method != "HEAD") {
    curlCalls()->easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(cap - static_cast<size_t>(resumeOffset_)));
  }
  if (headerList_) curlCalls()->easy_setopt(h, CURLOPT_HTTPHEADER, headerList_);
  started_ = lastActivity_ = NetworkThread::timeOutNow();
  return std::nullopt;
}

bool Transfer::overdue(Clock::time_point now) const {
  if (config_->deadline > 0 &&
      std::chrono::duration<double>(now - started_).count() > config_->deadline)
    return true;
  // The time-out named is the time-out kept, in every step of the
  // exchange (a stall in the body's first write included).
  return std::chrono::duration<double>(now - lastActivity_).count() > config_->timeout;
}

void Transfer::post(std::function<void(HttpRequest&)> event) {
  if (waiter_) return;
  RunLoop::main().post([request = request_, event = std::move(event)] {
    AnswerGate::deliver(request, [request, event] { event(*request); });
  });
}

size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  const size_t n = size * count;
  t->lastActivity_ = NetworkThread::timeOutNow();
  const std::string_view line = trimLine(std::string_view(data, n));
  if (line.rfind("HTTP/", 0) == 0) {
    t->response_.headers.clear();
    t->response_.status = 0;
    const size_t space = line.find(' ');
    if (space != std::string_view::npos)
      t->response_.status =
          std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
    return n;
  }
  if (line.empty()) return t->headerBlockEnded() ? n : 0;
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    t->response_.headers.emplace_back(std::string(trimLine(line.substr(0, colon))),
                                      std::string(trimLine(line.substr(colon + 1))));
  }
  return n;
}

bool Transfer::headerBlockEnded() {
  const long status = response_.status;
  if (status >= 100 && status < 200) return true;  // an interim answer
  if (status >= 300 && status < 400 && response_.header("Location")) {
    // Followed only without a body, and only within the address's origin:
    // a request's envelope and credentials never go where they were not sent.
    const bool hasBody = config_->method != "GET" && config_->method != "HEAD";
    if (!hasBody && staysWithOrigin(config_->url, *response_.header("Location"))) return true;
    redirectRefused_ = true;
    return false;
  }
  if (headersSeen_) return true;  // trailers
  headersSeen_ = true;
  if (isDownload()) {
    if (resumeOffset_ > 0 && status == 416) {
      rangeRefused_ = true;
      return false;
    }
    if (status == 206 &&
        (resumeOffset_ == 0 || !continuesPartialFile(response_, resumeOffset_, resumeRecord_))) {
      resumeMismatch_ = true;
      return false;
    }
    noteAnnouncedTotal();
    if (!openFile()) return false;
  }
  startDigest();
  if (config_->wantsHeaders || isDownload()) {
    HttpResponse snapshot{status, response_.headers, {}};
    post([snapshot = std::move(snapshot), partial = appendedTo_](HttpRequest& r) mutable {
      r.deliverHeaders(std::move(snapshot), partial);
    });
  }
  return true;
}

void Transfer::noteAnnouncedTotal() {
  const long status = response_.status;
  if (status < 200 || status >= 300) return;  // an error page is not the file
  if (status == 206) {
    expectedTotal_ = resumeRecord_.total;
    return;
  }
  // A whole answer: its length is the file's, and a later resume asks for
  // the rest of this very answer.
  const auto record = ResumeRecord::ofAnswer(response_);
  expectedTotal_ = record ? record->total : -1;
  if (!config_->allowResume) return;
  // The record of this answer takes the place of any before it (a write
  // that fails leaves none); a place refused gets none.
  dropResumeRecord();
  if (record && !recordRefused_) record->write(resumeRecordPath(temporary_));
}

void Transfer::startDigest() {
  const long status = response_.status;
  // An error page is not the file, and a HEAD brings no bytes. A part
  // tells nothing of the whole the digest is of, unless it completes a
  // partial file.
  if (status < 200 || status >= 300 || config_->method == "HEAD") return;
  if (status == 206 && appendedTo_ == 0) return;
  auto given = givenSha256(response_);
  // The rest of a file is checked against the digest its first answer gave.
  if (appendedTo_ > 0 && !resumeRecord_.digest.empty()) given = resumeRecord_.digest;
  if (!given) return;
  digestGiven_ = true;
  expectedDigest_ = std::move(*given);
  auto* engine = cryptoEngine();
  digest_ = engine ? engine->sha256() : nullptr;
  if (!digest_ || appendedTo_ == 0) return;
  // The part kept from before comes first. Read here, on the network
  // thread, a piece at a time; a stop of the thread leaves it unchecked.
  const LocalOpen kept =
      openLocalFile(temporary_, LocalAccess::kRead, static_cast<uint64_t>(appendedTo_));
  int64_t left = appendedTo_;
  std::string piece(size_t{1} << 20, '\0');
  while (kept.opened() && left > 0 && !NetworkThread::shared().isStopped()) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(left, piece.size()));
    const ssize_t n = ::read(kept.fd.get(), piece.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    digest_->update(std::string_view(piece.data(), static_cast<size_t>(n)));
    left -= n;
  }
  if (left > 0) digest_.reset();  // unread: the file cannot be told right
}

bool Transfer::digestMatches() {
  if (!digestGiven_) return true;
  if (!digest_) return false;
  const std::string sum = digest_->finish();
  digest_.reset();
  return !sum.empty() && sum == expectedDigest_;
}

bool Transfer::errorAnswerToResume() const {
  return resumeOffset_ > 0 && (response_.status < 200 || response_.status >= 300);
}

void Transfer::dropPartialFile() {
  removeLocalFile(temporary_);
  dropResumeRecord();
}

void Transfer::dropResumeRecord() {
  if (!recordRefused_ && !removeLocalFile(resumeRecordPath(temporary_))) recordRefused_ = true;
}

bool Transfer::openFile() {
  // Continue the partial file only when the server sent the range asked for.
  const long status = response_.status;
  const bool append = resumeOffset_ > 0 && status == 206;
  appendedTo_ = append ? resumeOffset_ : 0;
  // An error answer to a resume goes beside the partial file, which stays
  // for the next attempt.
  const bool keepPartial = resumeOffset_ > 0 && (status < 200 || status >= 300);
  writing_ = keepPartial ? std::filesystem::path(temporary_.string() + ".answer") : temporary_;
  // Through the opener (downloads are the owner's alone): a FIFO, a link or
  // a folder in the file's place fails this download at once, and is left.
  file_ = openLocalFile(writing_, append ? LocalAccess::kAppend : LocalAccess::kWrite,
                        config_->maxBytes.bytes())
              .fd;
  if (!file_.valid()) fileFailed_ = true;
  return file_.valid();
}

size_t Transfer::onWrite(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  const size_t n = size * count;
  t->lastActivity_ = NetworkThread::timeOutNow();
  t->meter_.add(n);
  const size_t cap = t->config_->maxBytes.bytes();
  if (t->isDownload()) {
    if (!t->headersSeen_ && !t->headerBlockEnded()) return 0;
    if (static_cast<size_t>(t->appendedTo_) + t->written_ + n > cap) {
      t->tooLarge_ = true;
      return 0;
    }
    // Written at once, unbuffered: a disk that takes no more fails the write
    // that meets it, never a close after the download was told done.
    if (!writeWhole(t->file_.get(), data, n)) {
      log("download", "could not write " + t->writing_.string() + ": " + std::strerror(errno));
      t->fileFailed_ = true;
      return 0;
    }
    t->written_ += n;
    if (t->digest_) t->digest_->update(std::string_view(data, n));
    return n;
  }
  if (t->response_.body.size() + n > cap) {
    t->tooLarge_ = true;
    return 0;
  }
  t->response_.body.append(data, n);
  if (t->digest_) t->digest_->update(std::string_view(data, n));
  if (t->config_->wantsData) {
    t->post([chunk = std::string(data, n)](HttpRequest& r) { r.deliverData(chunk); });
  }
  return n;
}

size_t Transfer::onRead(char* buffer, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  const size_t room = size * count;
  const size_t n = std::min(room, t->body_.size() - t->readOffset_);
  std::copy_n(t->body_.data() + t->readOffset_, n, buffer);
  t->readOffset_ += n;
  t->lastActivity_ = NetworkThread::timeOutNow();
  return n;
}

int Transfer::onSeek(void* self, curl_off_t offset, int origin) {
  auto* t = static_cast<Transfer*>(self);
  if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > t->body_.size())
    return CURL_SEEKFUNC_CANTSEEK;
  t->readOffset_ = static_cast<size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

int Transfer::onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t,
                         curl_off_t ulNow) {
  auto* t = static_cast<Transfer*>(self);
  const auto now = Clock::now();
  if (ulNow != t->uploaded_) {
    if (ulNow > t->uploaded_) t->meter_.add(static_cast<uint64_t>(ulNow - t->uploaded_), now);
    t->uploaded_ = ulNow;
    t->lastActivity_ = NetworkThread::timeOutNow();
  }
  if (dlNow == t->downloaded_) return 0;
  t->downloaded_ = dlNow;
  t->lastActivity_ = NetworkThread::timeOutNow();
  if (!t->isDownload() || !t->config_->wantsProgress) return 0;
  const bool complete = dlTotal > 0 && dlNow >= dlTotal;
  // Reports are spaced on the time-outs' clock (just read into
  // lastActivity_), which a test moves by hand.
  if (!complete && t->lastActivity_ - t->lastProgressPost_ < kProgressInterval) return 0;
  t->lastProgressPost_ = t->lastActivity_;
  const double progress = dlTotal > 0 ? static_cast<double>(t->appendedTo_ + dlNow) /
                                            static_cast<double>(t->appendedTo_ + dlTotal)
                                      : std::numeric_limits<double>::quiet_NaN();
  t->post([progress](HttpRequest& r) { r.deliverProgress(progress); });
  return 0;
}

HttpResult Transfer::abandon(HttpError error, std::string message) {
  HttpResult result{error, std::move(message), std::move(response_)};
  return result;
}

HttpResult Transfer::complete(CURLcode code) {
  long status = 0;
  curlCalls()->easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  if (status) response_.status = status;
  if (redirectRefused_) {
    std::string().swap(response_.body);
    return abandon(HttpError::kConnection, std::string(kRedirectRefusedMessage) + " (" +
                                               std::to_string(response_.status) + ")");
  }
  if (rangeRefused_) {
    // The partial file no longer fits what the server has: start afresh next time.
    dropPartialFile();
    return abandon(HttpError::kConnection, "the server refused the range of the partial file");
  }
  if (resumeMismatch_) {
    // Another part, of another whole, or of a changed file: what is kept
    // cannot be continued, and the next attempt starts from the beginning.
    dropPartialFile();
    return abandon(HttpError::kConnection, kResumeRefusedMessage);
  }
  const bool sideFile = !writing_.empty() && writing_ != temporary_;
  if (sideFile && (fileFailed_ || code != CURLE_OK)) removeLocalFile(writing_);
  if (fileFailed_) {
    // A file opened that then took no more (a full disk): what it holds is
    // no start for another attempt, and its room is given back.
    if (file_.valid() && !sideFile) dropPartialFile();
    return abandon(HttpError::kFile, "could not write " + writing_.string());
  }
  if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    // A file past the cap is no start for another attempt. An error answer
    // to a resume leaves the partial file as it is, refused on the length
    // it announces as when it grows past the cap beside it.
    if (isDownload() && !errorAnswerToResume()) dropPartialFile();
    std::string().swap(response_.body);  // what came is no answer
    return abandon(HttpError::kConnection,
                   kTooLargeMessage + std::to_string(config_->maxBytes.bytes()) + " bytes");
  }
  if (code == CURLE_OPERATION_TIMEDOUT) return abandon(HttpError::kTimedOut, "timed out");
  if (code != CURLE_OK) {
    return abandon(HttpError::kConnection,
                   errorText_[0] ? std::string(errorText_) : curlCalls()->easy_strerror(code));
  }
  if (isDownload()) {
    if (!headersSeen_ && !openFile()) return abandon(HttpError::kFile, "could not write file");
    if (!sideFile && expectedTotal_ >= 0) {
      // Only the whole announced is the file: more or less is another file.
      const auto size = localFileSize(writing_, config_->maxBytes.bytes());
      if (!size || static_cast<int64_t>(*size) != expectedTotal_) {
        dropPartialFile();
        return abandon(HttpError::kConnection,
                       std::string(kResumeRefusedMessage) + ": " +
                           std::to_string(size ? static_cast<int64_t>(*size) : -1) +
                           " bytes arrived of " + std::to_string(expectedTotal_) + " announced");
      }
    }
    if (!sideFile && !digestMatches()) {
      // Bytes of another file, or altered: none of them is kept.
      dropPartialFile();
      return abandon(HttpError::kConnection, kDigestMismatchMessage);
    }
    if (!sideFile) dropResumeRecord();
    if (!moveLocalFile(writing_, destination_))
      return abandon(HttpError::kFile, "could not move the download to " + destination_.string());
  } else if (!digestMatches()) {
    std::string().swap(response_.body);  // what came is no answer
    return abandon(HttpError::kConnection, kDigestMismatchMessage);
  }
  return HttpResult{HttpError::kNone, {}, std::move(response_)};
}

}  // namespace platform
