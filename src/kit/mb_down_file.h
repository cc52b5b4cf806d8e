#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class HttpRequest;
}
namespace platform::ui {
class ProgressOverlay;
class ViewController;
}  // namespace platform::ui

// Opens one document for a screen: a document already stored in the "Files"
// folder of the documentation directory is previewed at once; otherwise it
// is downloaded with a progress overlay on the screen's view, stored under
// its name and previewed (DocumentPreviewer).
//
// Only a document is stored: an answer with a success status whose bytes do
// not read as UTF-8 text. Any other answer (an error page, a text, an empty
// body) leaves no file and shows "没有请求到内容", so a later opening asks the
// server again. The name is neutralised so that the file stays in "Files".
// Where the server gives the document's digest, bytes unlike it are not
// kept: the document is asked for once more, and when that too is unlike
// it, the alert kCorruptText says so and that another download (nothing is
// kept to delete) is the way on, as the download lists say of a spoilt row.
//
// The caller keeps no reference: the object lives until its download has
// ended. Main thread only.
class MBDownFile : public std::enable_shared_from_this<MBDownFile> {
 public:
  static constexpr const char* kCorruptText = "文件校验出错，请重新下载";

  static std::shared_ptr<MBDownFile> create();

  // The screen whose view carries the overlays and over which the preview
  // is presented; not owned.
  std::shared_ptr<platform::ui::ViewController> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<platform::ui::ViewController> screen) {
    delegate_ = std::move(screen);
  }
  // The name under which the document is stored and previewed.
  const std::string& sourceName() const { return sourceName_; }
  void setSourceName(std::string name) { sourceName_ = std::move(name); }

  // Previews the stored document; without one, with no address (or a name
  // that makes no file name) shows "无详细附件信息" for 1.5 s; else downloads.
  void isUrl(const std::optional<std::string>& url);
  // Previews the stored document when there is one, and answers whether.
  bool fileExistsAtPath();
  // Downloads the address (GET, 60 s without data) under the overlay.
  void loadUrl(const std::string& url);

  // The download's reports (main thread).
  void connectionDidReceiveResponse(platform::HttpRequest& request);
  void connectionDidReceiveData(std::string_view data);
  void connectionDidFinishLoading(platform::HttpRequest& request);
  void connectionDidFailWithError(platform::HttpRequest& request);

  // The bytes received so far.
  std::string& getBufferData() { return dataBuffer_; }
  // The "Files" folder of the documentation directory, made when missing.
  static std::filesystem::path dataFilePath();
  // The stored document's path; none when the name makes no file name.
  std::optional<std::filesystem::path> documentPath() const;

  const std::shared_ptr<platform::ui::ProgressOverlay>& HUDObj() const { return HUDObj_; }
  // The announced length (-1 when none was announced) and the bytes so far.
  int64_t expectedLength() const { return expectedLength_; }
  int64_t currentLength() const { return currentLength_; }

 private:
  MBDownFile() = default;
  // A new overlay on the screen's view (none without a screen).
  void layOverlay();
  void showNoAttachment();
  void presentPreview(const std::filesystem::path& file);

  std::shared_ptr<platform::ui::ProgressOverlay> HUDObj_;
  int64_t expectedLength_ = -1;
  int64_t currentLength_ = 0;
  std::string dataBuffer_;
  std::weak_ptr<platform::ui::ViewController> delegate_;
  std::string sourceName_;
  std::string url_;             // the address downloaded
  bool digestRetried_ = false;  // bytes unlike the digest were asked for once more
};
