#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/pdf_page_drawer.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace platform::device {

class PdfPages;

// A PDF file read with Poppler (in the PDF plug-in, loaded when the first
// document opens): its pages' sizes and texts, and pictures of its pages
// drawn through Cairo in a process of their own (PdfPageDrawer), each
// within a bound of memory and of work.
class PdfDocument {
 public:
  // Null when the file is missing, not a PDF, or locked with a password.
  static std::unique_ptr<PdfDocument> open(const std::filesystem::path& file);
  // The same for the bytes of a PDF held in memory.
  static std::unique_ptr<PdfDocument> fromData(const std::string& bytes);

  // A document opened to be shown, or why it cannot be (a reason of
  // unreadable_document.h): too large to read, damaged, locked by a
  // password, or without a page to draw. Any thread; the preview opens its document in the
  // background.
  struct Opened {
    std::shared_ptr<const PdfDocument> pdf;
    std::string problem;
  };
  static Opened openToShow(const std::filesystem::path& file);
  static Opened fromDataToShow(const std::string& bytes);
  // The most a document to be shown may weigh.
  static constexpr uintmax_t kMaxShownBytes = uintmax_t{64} << 20;

  // How many documents were opened, and pages drawn, on the main thread
  // (work that stalls the screen: the viewers do neither there).
  static int mainThreadOpens();
  static int mainThreadDraws();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  int pageCount() const;
  // Whether a page has a size to draw at (a document may open without one).
  bool hasReadablePage() const;
  // In points; empty for a page that does not exist.
  ui::Size pageSize(int index) const;
  std::string pageText(int index) const;
  std::string title() const;
  // The page on white, `width` points wide (its height in proportion), at
  // `scale` pixels per point, drawn by the page drawer within the bounds
  // (pageBounds()): no picture for a page that does not exist, whose
  // picture would pass the pixel bound or that would show at less than a
  // sixteenth of its size, whose drawing passed its bound of memory or work
  // (it ends there), or whose text's font cannot be read. `stop` (may be empty) tells, while
  // the page draws, that it is no longer wanted; the process's end stops it
  // too. Any thread but the main one (counted there); one page at a time
  // per document.
  DrawnPage drawPage(int index, double width, double scale,
                     const std::function<bool()>& stop = {}) const;
  // The same, the picture alone.
  ui::ImagePtr renderPage(int index, double width, double scale) const;
  // Why a page that was not drawn is not shown, in a viewer's words (a
  // reason of unreadable_document.h); empty for one drawn or stopped.
  static std::string whyNotShown(const DrawnPage& page);
  // The bounds of one page's drawing, the same for every document; tests
  // and benchmarks set them.
  static PageDrawBounds pageBounds();
  static void setPageBounds(const PageDrawBounds& bounds);
  // The process drawing this document's pages while it runs (tests), else -1.
  pid_t drawingProcess() const;

 private:
  struct Impl;
  explicit PdfDocument(std::unique_ptr<Impl> impl);
  // The same, telling whether a document that does not open is locked by a
  // password.
  static std::unique_ptr<PdfDocument> open(const std::filesystem::path& file, bool& locked);
  static std::unique_ptr<PdfDocument> fromData(const std::string& bytes, bool& locked);
  // The document in a file opened already (taken over).
  static std::unique_ptr<PdfDocument> open(LocalFd file, bool& locked);
  // Takes a document the plug-in opened over.
  static std::unique_ptr<PdfDocument> adopt(std::unique_ptr<PdfPages> pages);
  std::unique_ptr<Impl> impl_;
};

// Lets web views show PDF documents (files and answers of the type
// "application/pdf") as their pages, the whole width of the view. The
// application calls it once at start.
void installPdfPagesInWebViews();

}  // namespace platform::device
