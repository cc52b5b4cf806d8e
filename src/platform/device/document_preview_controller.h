#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/view_controller.h"

namespace platform::ui {
class ScrollView;
}

namespace platform::device {

class PdfDocument;

// The system's document preview: a stored document shown whole, titled
// with its name. PDF pages are drawn with Poppler at the screen's width,
// one under the other, as they come into sight (each drawn on a background
// thread, so that a heavy page never stalls the screen), and zoom by a pinch (Ctrl+
// wheel on the desktop) up to kMaximumZoom times; pictures (PNG), text files
// and web pages (HTML) are shown as they are; other kinds, and a PDF
// without a page to draw, show that they cannot be previewed. "Done" dismisses a presented preview.
class DocumentPreviewController : public ui::ViewController {
 public:
  static constexpr const char* kDoneTitle = "完成";
  static constexpr double kPageGap = 8;
  static constexpr double kMaximumZoom = 4;

  static bool canPreview(const std::filesystem::path& file);
  // Presents a preview of the file over `from`, in a navigation stack of its
  // own (animated, rising from the bottom).
  static std::shared_ptr<DocumentPreviewController> present(
      const std::filesystem::path& file, const std::string& title,
      const std::shared_ptr<ui::ViewController>& from, bool animated = true);

  DocumentPreviewController(std::filesystem::path file, std::string title);
  ~DocumentPreviewController() override;

  const std::filesystem::path& file() const { return file_; }
  // The pages of a PDF (1 for other documents it can show, 0 otherwise).
  int pageCount() const;
  // How many PDF pages have been drawn so far.
  int renderedPageCount() const;
  // Whether a page in or near sight is still to be drawn (in the background).
  bool isDrawing() const;
  // The scroll view of the pages, for a PDF.
  std::shared_ptr<ui::ScrollView> pagesView() const;

  void viewDidLoad() override;

 private:
  class Pages;
  std::filesystem::path file_;
  std::shared_ptr<PdfDocument> pdf_;
  std::shared_ptr<Pages> pages_;
};

}  // namespace platform::device
