/*
 * Opens an attachment, from the local folder if it is already there, otherwise by downloading it
 * first. isUrl is the entry: it tries the stored file, then loadUrl starts a request whose
 * callbacks collect the body in dataBuffer_, drive the overlay and finally write and preview the
 * file. The callbacks share the buffer, the length counters and the overlay, which may be null
 * when no delegate screen exists.
 */
#include "kit/mb_down_file.h"

#include <cstdio>

#include "kit/alerts.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_encoding.h"
#include "platform/net/http_request.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/view_controller.h"
#include "service/download/document_previewer.h"
#include "service/request/server_address.h"

namespace {

using platform::ui::ProgressOverlayMode;

constexpr double kDownloadTimeout = 60;

}  // namespace

std::shared_ptr<MBDownFile> MBDownFile::create() {
  // Shared ownership from the start is required, because loadUrl calls shared_from_this.
  return std::shared_ptr<MBDownFile>(new MBDownFile());
}

std::filesystem::path MBDownFile::dataFilePath() {
  const auto folder =
      platform::AppPaths::shared().dataDir() / "Library" / "Documentation" / "Files";
  // Each call makes sure the folder exists, so a path built from it can be written to straight
  // away.
  platform::makeLocalFolders(folder);
  return folder;
}

std::optional<std::filesystem::path> MBDownFile::documentPath() const {
  // The result is empty when joinInside yields no path for the name; callers must check it before
  // use.
  return platform::joinInside(dataFilePath(), sourceName_);
}

void MBDownFile::isUrl(const std::optional<std::string>& url) {
  // The stored copy comes first, so a file already downloaded opens even with no address.
  if (fileExistsAtPath()) return;
  if (!url || url->empty() || !documentPath()) {
    showNoAttachment();
    return;
  }
  // Reset here and not in loadUrl, since the retry itself goes through loadUrl and would otherwise
  // be granted again without end.
  digestRetried_ = false;
  loadUrl(*url);
}

// More than a test: when the file is present it also opens the preview, and true means that the
// request has been served.
bool MBDownFile::fileExistsAtPath() {
  const auto path = documentPath();
  if (!path || !platform::localFileExists(*path)) return false;
  presentPreview(*path);
  return true;
}

void MBDownFile::presentPreview(const std::filesystem::path& file) {
  DocumentPreviewer::shared().presentPreview(file, sourceName_, delegate());
}

void MBDownFile::layOverlay() {
  // The old overlay is let go first, so HUDObj_ stays null if the delegate is gone.
  HUDObj_.reset();
  if (auto screen = delegate())
    HUDObj_ = platform::ui::ProgressOverlay::showOn(screen->view(), true);
}

void MBDownFile::showNoAttachment() {
  layOverlay();
  if (!HUDObj_) return;
  HUDObj_->setMode(ProgressOverlayMode::Text);
  HUDObj_->setLabelText("无详细附件信息");
  HUDObj_->hide(true, 1.5);
}

void MBDownFile::loadUrl(const std::string& url) {
  // Remembered for the retry after a digest mismatch.
  url_ = url;
  auto request = platform::HttpRequest::get(url, platform::ByteCap::documents());
  request->timeout = kDownloadTimeout;
  // The agent server's attachment servlet knows the agent's own device by
  // the app token; no other address is given it.
  for (auto& header : agentServerHeaders(url)) request->headers.push_back(std::move(header));
  // The callbacks keep this object until the download has ended.
  auto self = shared_from_this();
  request->onResponseHeaders = [self](platform::HttpRequest& r) {
    self->connectionDidReceiveResponse(r);
  };
  request->onData = [self](platform::HttpRequest&, std::string_view chunk) {
    self->connectionDidReceiveData(chunk);
  };
  request->onFinished = [self](platform::HttpRequest& r) { self->connectionDidFinishLoading(r); };
  request->onFailed = [self](platform::HttpRequest& r) { self->connectionDidFailWithError(r); };
  request->startAsynchronous();

  layOverlay();
  if (HUDObj_) HUDObj_->setLabelText("加载中...");
}

void MBDownFile::connectionDidReceiveResponse(platform::HttpRequest& request) {
  expectedLength_ = request.response().contentLength();
  // Counter and buffer start afresh with each response, so a retry does not append to the bytes of
  // the failed attempt.
  currentLength_ = 0;
  dataBuffer_.clear();
  // Without an announced length there is nothing to measure against: the
  // spinner stays.
  if (HUDObj_ && expectedLength_ > 0) HUDObj_->setMode(ProgressOverlayMode::Determinate);
}

void MBDownFile::connectionDidReceiveData(std::string_view data) {
  currentLength_ += static_cast<int64_t>(data.size());
  dataBuffer_.append(data);
  // The bytes are already kept at this point; a missing overlay or unknown length skips only the
  // progress display.
  if (!HUDObj_ || expectedLength_ <= 0) return;
  const double fraction =
      static_cast<double>(currentLength_) / static_cast<double>(expectedLength_);
  HUDObj_->setProgress(fraction);
  char text[64];
  // With 512 of 2048 bytes received the fraction is 0.25 and the text reads "25.0%/100.0%".
  std::snprintf(text, sizeof text, "%.1f%s/%s", fraction * 100, "%", "100.0%");
  HUDObj_->setLabelText(text);
}

void MBDownFile::connectionDidFinishLoading(platform::HttpRequest& request) {
  const long status = request.response().status;
  // A 2xx status is not enough: a body that is valid UTF-8 throughout, such as a text message from
  // the server, is not taken as a document.
  const bool document = status >= 200 && status < 300 && !platform::isValidUtf8(dataBuffer_);
  const auto path = documentPath();
  // The chain stops at the first false part, so nothing is written for a refused answer, and
  // stored being true guarantees that path holds a value for the preview below.
  const bool stored = document && path && platform::writeFileAtomically(*path, dataBuffer_);
  dataBuffer_.clear();
  // A real document that could not be written goes down the failure path, apart from the case
  // below where the answer held none.
  if (document && !stored) {
    platform::log("document not stored", sourceName_);
    connectionDidFailWithError(request);
    return;
  }
  if (!stored) {
    // Nothing came: the overlay goes without a word of completion, and the
    // alert says so.
    platform::log("no document in the answer", "HTTP status " + std::to_string(status));
    if (HUDObj_) HUDObj_->hide(false);
    kit::showAlert("没有请求到内容");
    return;
  }
  if (HUDObj_) {
    HUDObj_->setCustomView(
        std::make_shared<platform::ui::ImageView>(platform::ui::Image::named("37x-Checkmark.png")));
    HUDObj_->setMode(ProgressOverlayMode::CustomView);
    HUDObj_->setLabelText("完成");
    HUDObj_->hide(true, 2.0);
  }
  presentPreview(*path);
}

void MBDownFile::connectionDidFailWithError(platform::HttpRequest& request) {
  platform::log("document download failed", request.errorMessage());
  if (request.isDigestMismatch()) {
    // A digest mismatch earns one silent second download; if that one mismatches too, the user
    // gets the corrupt-file alert.
    if (!digestRetried_) {
      digestRetried_ = true;
      loadUrl(url_);
      return;
    }
    if (HUDObj_) HUDObj_->hide(true);
    kit::showAlert(kCorruptText);
    return;
  }
  // Other failures are shown on the overlay alone, so without one they are only logged.
  if (!HUDObj_) return;
  HUDObj_->setLabelText("下载失败");
  HUDObj_->show(true);
  HUDObj_->hide(true, 1.0);
}
