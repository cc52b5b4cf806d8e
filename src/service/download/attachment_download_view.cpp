#include "service/download/attachment_download_view.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http_request.h"
#include "service/data/resouce.h"
#include "service/download/attachment_download_texts.h"
#include "service/download/attachment_files.h"
#include "service/download/net_work_queue.h"
#include "service/request/server_address.h"

namespace {

bool isSuccess(long status) {
  return status >= 200 && status < 300;
}

// Whether the arrived file has the size the record took from the server
// (any size when none was announced).
bool hasAnnouncedSize(const Resouce& record, const std::optional<std::filesystem::path>& arrival) {
  const double announced = std::atof(record.resouceNumber.c_str());
  if (record.isFirst != "1" || !(announced > 0)) return true;
  const auto size = arrival ? platform::localFileSize(*arrival, UINT64_MAX) : std::nullopt;
  return size && static_cast<double>(*size) == announced;
}

void removeFile(const std::optional<std::filesystem::path>& path) {
  if (path) platform::removeLocalFile(*path);
}

}  // namespace

std::shared_ptr<AttachmentDownloadView> AttachmentDownloadView::create() {
  return std::shared_ptr<AttachmentDownloadView>(new AttachmentDownloadView());
}

AttachmentDownloadView::AttachmentDownloadView() : netWork_(NetWorkQueue::sharedInstance()) {}

void AttachmentDownloadView::dropRequest() {
  running_ = false;
  if (!downloadRequest_) return;
  downloadRequest_->clearCallbacksAndCancel();
  netWork_.removeRequest(downloadRequest_);
  downloadRequest_.reset();
}

bool AttachmentDownloadView::startDownloadResouce(std::shared_ptr<Resouce> resouce,
                                                  AttachmentRow indexPath) {
  restarted_ = false;
  digestRetried_ = false;
  return restart(std::move(resouce), indexPath);
}

bool AttachmentDownloadView::restart(std::shared_ptr<Resouce> resouce, AttachmentRow indexPath) {
  dropRequest();
  ressouces_ = std::move(resouce);
  downloadIndex_ = indexPath;
  if (!ressouces_) return false;
  // A record made here and not read back yet is the signed-in agent's.
  if (ressouces_->resouceAgent.empty()) ressouces_->resouceAgent = Resouce::owner();
  const auto partial = attachmentPartialFilePath(*ressouces_);
  const auto arrival = attachmentArrivalFilePath(*ressouces_);
  if (!partial || !arrival || !attachmentFilePath(*ressouces_)) {
    platform::log("failed:", "no file name for attachment " + ressouces_->resouceID);
    // Told once the caller has done with the start.
    platform::RunLoop::main().post([self = shared_from_this(), record = ressouces_] {
      if (auto d = self->delegate()) d->downloadFailedByResouce(record);
    });
    return false;
  }
  const std::string url = attachmentDownloadUrl(*ressouces_);
  auto request =
      platform::HttpRequest::download(url, *arrival, *partial, platform::ByteCap::downloads(),
                                      /*allowResume=*/true);
  request->userInfo = {{"type", "zipfile"}};
  // The attachment servlet knows the agent's own device by the app token.
  for (auto& header : agentServerHeaders(url)) request->headers.push_back(std::move(header));
  // The callbacks keep the driver until the transfer has ended; the client
  // releases them then.
  auto self = shared_from_this();
  request->onResponseHeaders = [self](platform::HttpRequest& r) {
    self->requestDidReceiveResponseHeaders(r);
  };
  request->onProgress = [self](platform::HttpRequest&, double progress) {
    self->setProgress(static_cast<float>(progress));
  };
  request->onFinished = [self](platform::HttpRequest& r) { self->requestFinished(r); };
  request->onFailed = [self](platform::HttpRequest& r) { self->requestFailed(r); };
  downloadRequest_ = request;
  running_ = true;
  netWork_.addRequest(std::move(request));
  return true;
}

void AttachmentDownloadView::setProgress(float progress) {
  progressValue_ = progress;
  AttachmentProgressTexts texts;
  texts.row = downloadIndex_;
  texts.progress = attachmentBarProgress(progress);
  texts.percentage = attachmentPercentageText(progress);
  texts.speed = attachmentCurrentSpeedText();
  netWork_.tellProgress(*this, texts);
}

void AttachmentDownloadView::requestDidReceiveResponseHeaders(platform::HttpRequest& request) {
  // The size is taken once, from the first answer that carries the file (an
  // error page's length is not the file's). A resumed answer carries only
  // the rest of the file: the part already held counts too.
  // A whole answer (the file started again, perhaps changed) announces the
  // size anew.
  const auto& response = request.response();
  if (!ressouces_ || !isSuccess(response.status)) return;
  if (ressouces_->isFirst != "0" && response.status == 206) return;
  int64_t size = std::max<int64_t>(response.contentLength(), 0);
  if (size > 0 && response.status == 206) size += request.partialDownloadSize();
  ressouces_->resouceNumber = attachmentSizeRecordText(size);
  ressouces_->isFirst = "1";
  Resouce::updateResouce(*ressouces_);
  netWork_.tellSizeKnown(*this, downloadIndex_, attachmentSizeText(static_cast<double>(size)));
}

void AttachmentDownloadView::requestFinished(platform::HttpRequest& request) {
  running_ = false;
  if (!ressouces_) return;
  const auto arrival = attachmentArrivalFilePath(*ressouces_);
  const long status = request.response().status;
  if (!isSuccess(status)) {
    removeFile(arrival);
    platform::log("failed:", "HTTP status " + std::to_string(status) + " for attachment " +
                                 ressouces_->resouceID);
    reportStopped();
    return;
  }
  if (!hasAnnouncedSize(*ressouces_, arrival)) {
    // Not the file announced: it is dropped and the row waits for a retry.
    removeFile(arrival);
    platform::log("failed:", "attachment " + ressouces_->resouceID + " is not the size announced");
    reportStopped();
    return;
  }
  const auto finished = attachmentFilePath(*ressouces_);
  if (!finished || !arrival || !platform::moveLocalFile(*arrival, *finished)) {
    // A move refused or failed was logged, with why, where it was decided.
    if (!finished || !arrival)
      platform::log("failed:", "no place to keep attachment " + ressouces_->resouceID);
    removeFile(arrival);
    reportPlaceRefused();
    return;
  }
  if (auto d = delegate()) d->downloadDoneByResouce(ressouces_);
}

void AttachmentDownloadView::requestFailed(platform::HttpRequest& request) {
  running_ = false;
  // A file that could not be written was logged, with why, where it was
  // refused or failed.
  if (request.error() != platform::HttpError::kFile)
    platform::log("failed:", request.errorMessage());
  // The server did not continue the file as announced: what was kept is
  // gone, and the download starts once more from the beginning.
  if (request.isResumeRefused() && !restarted_ && ressouces_) {
    restarted_ = true;
    restartAfter(request);
    return;
  }
  // The bytes were not those of the file's digest, and are gone: the file
  // is fetched once more from the beginning, and is corrupt when that too
  // fails to match.
  if (request.isDigestMismatch() && ressouces_) {
    if (!digestRetried_) {
      digestRetried_ = true;
      restartAfter(request);
      return;
    }
    if (auto d = delegate()) d->downloadCorruptByResouce(ressouces_);
    return;
  }
  // Where the file goes was refused: another attempt goes on once the
  // place is sound.
  if (request.error() == platform::HttpError::kFile)
    reportPlaceRefused();
  else if (request.isTooLarge())  // another attempt would end the same way
    reportFailure();
  else
    reportStopped();
}

void AttachmentDownloadView::restartAfter(platform::HttpRequest& failed) {
  running_ = true;
  platform::RunLoop::main().post([self = shared_from_this(), record = ressouces_, was = &failed] {
    if (self->ressouces_ == record && self->downloadRequest_.get() == was)
      self->restart(record, self->downloadIndex_);
  });
}

void AttachmentDownloadView::reportStopped() {
  if (!ressouces_) return;
  if (auto d = delegate()) d->downloadStoppedByResouce(ressouces_);
}

void AttachmentDownloadView::reportPlaceRefused() {
  if (!ressouces_) return;
  if (auto d = delegate()) d->downloadPlaceRefusedByResouce(ressouces_);
}

void AttachmentDownloadView::reportFailure() {
  if (!ressouces_) return;
  if (auto d = delegate()) d->downloadFailedByResouce(ressouces_);
}
