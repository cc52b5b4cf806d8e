#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/device/pdf_document.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ScrollView;
}

namespace platform::device {

// The system's document preview: a stored document shown whole, titled
// with its name. PDF pages are drawn with Poppler at the screen's width,
// one under the other, as they come into sight (the document opened and
// each page drawn on a background thread, so that a heavy one never stalls
// the screen), and zoom by a pinch (Ctrl+wheel on the desktop) up to
// kMaximumZoom times; pictures (PNG), text files and web pages (HTML) are
// shown as they are (a text file's first kMaxTextBytes, with a line saying
// the rest was left out); other kinds show that they cannot be previewed,
// and a PDF that cannot be shown says why (too large, damaged, locked by a
// password, without a page; a page too large to draw, too complex (its
// drawing passed its bound of memory or work), written in a font that cannot
// be read, or whose drawing was cut off, says so in its place, and the last
// offers to draw it again).
// "Done" dismisses a presented preview.
class DocumentPreviewController : public ui::ViewController {
 public:
  static constexpr const char* kDoneTitle = "完成";
  // Under a page whose drawing was cut off: a tap draws it again.
  static constexpr const char* kDrawAgainTitle = "点击重试";
  static constexpr double kPageGap = 8;
  static constexpr double kMaximumZoom = 4;
  static constexpr size_t kMaxTextBytes = 256 * 1024;

  static bool canPreview(const std::filesystem::path& file);
  // Presents a preview of the file over `from`, in a navigation stack of its
  // own (animated, rising from the bottom).
  static std::shared_ptr<DocumentPreviewController> present(
      const std::filesystem::path& file, const std::string& title,
      const std::shared_ptr<ui::ViewController>& from, bool animated = true);

  DocumentPreviewController(std::filesystem::path file, std::string title);
  ~DocumentPreviewController() override;

  const std::filesystem::path& file() const { return file_; }
  // The pages of a PDF (0 while it opens or when it cannot be shown; 1 for
  // other documents it can show, 0 otherwise).
  int pageCount() const;
  // Whether a PDF is still being opened (in the background).
  bool isOpening() const { return opening_; }
  // How many PDF pages have been drawn so far.
  int renderedPageCount() const;
  // Whether a page in or near sight is still to be drawn (in the background).
  bool isDrawing() const;
  // The scroll view of the pages, for a PDF once it has opened.
  std::shared_ptr<ui::ScrollView> pagesView() const;
  // The PDF shown, once it has opened.
  std::shared_ptr<const PdfDocument> document() const { return pdf_; }

  void viewDidLoad() override;

 private:
  class Pages;
  void opened(PdfDocument::Opened opened);
  void showCannotPreview(const std::string& reason);

  std::filesystem::path file_;
  std::shared_ptr<const PdfDocument> pdf_;
  bool opening_ = false;
  std::shared_ptr<Pages> pages_;
};

}  // namespace platform::device
