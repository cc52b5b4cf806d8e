#pragma once

#include <memory>
#include <string>

namespace platform::device {

// A PDF document opened by the PDF plug-in (Poppler).
class PdfPages {
 public:
  virtual ~PdfPages() = default;
  virtual int pageCount() const = 0;
  // In points; false for a page that does not exist.
  virtual bool pageSize(int index, double& width, double& height) const = 0;
  virtual std::string pageText(int index) const = 0;
  virtual std::string title() const = 0;
};

// The PDF plug-in "agent_pdf", loaded when a document is first opened; its
// entry agentPdfReader() returns it.
class PdfReader {
 public:
  virtual ~PdfReader() = default;
  // Null when the file (an absolute path) is not a PDF that opens without
  // a password; `locked` then tells whether it is one locked by a password
  // (encrypted), rather than no PDF or a damaged one.
  virtual std::unique_ptr<PdfPages> openFile(const std::string& path, bool& locked) = 0;
};

inline constexpr const char* kPdfPlugin = "agent_pdf";
inline constexpr const char* kPdfEntry = "agentPdfReader";

}  // namespace platform::device
