#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace platform::device {

class PdfPages;

// A PDF file read with Poppler (in the PDF plug-in, loaded when the first
// document opens): its pages' sizes and texts, and pictures of its pages
// drawn through Cairo.
class PdfDocument {
 public:
  // Null when the file is missing, not a PDF, or locked with a password.
  static std::unique_ptr<PdfDocument> open(const std::filesystem::path& file);
  // The same for the bytes of a PDF held in memory.
  static std::unique_ptr<PdfDocument> fromData(const std::string& bytes);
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
  // `scale` pixels per point; null for a page that does not exist.
  ui::ImagePtr renderPage(int index, double width, double scale) const;

 private:
  struct Impl;
  explicit PdfDocument(std::unique_ptr<Impl> impl);
  // Takes a document the plug-in opened over.
  static std::unique_ptr<PdfDocument> adopt(std::unique_ptr<PdfPages> pages);
  std::unique_ptr<Impl> impl_;
};

// Lets web views show PDF documents (files and answers of the type
// "application/pdf") as their pages, the whole width of the view. The
// application calls it once at start.
void installPdfPagesInWebViews();

}  // namespace platform::device
