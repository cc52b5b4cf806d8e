#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

// The platform's document preview, as the service layer asks for it: show a
// stored document, titled with its name, presented (animated) over a screen,
// opening from that screen's view. The application installs the real preview
// at start; until then the recording preview below stands in.
class DocumentPreviewer {
 public:
  virtual ~DocumentPreviewer() = default;
  virtual void presentPreview(const std::filesystem::path& file, const std::string& name,
                              const std::shared_ptr<platform::ui::ViewController>& from) = 0;

  // The installed preview (the recording one when none is installed).
  static DocumentPreviewer& shared();
  // Installs a preview; nullptr puts a fresh recording one back.
  static void setShared(std::shared_ptr<DocumentPreviewer> previewer);
};

// The platform's document preview (the device library's), presented over
// the screen; the application installs it at start.
class SystemDocumentPreviewer : public DocumentPreviewer {
 public:
  void presentPreview(const std::filesystem::path& file, const std::string& name,
                      const std::shared_ptr<platform::ui::ViewController>& from) override;
};

// Logs each preview asked for and keeps the list.
class RecordingDocumentPreviewer : public DocumentPreviewer {
 public:
  struct Request {
    std::filesystem::path file;
    std::string name;
    std::weak_ptr<platform::ui::ViewController> from;
  };

  void presentPreview(const std::filesystem::path& file, const std::string& name,
                      const std::shared_ptr<platform::ui::ViewController>& from) override;
  const std::vector<Request>& requests() const { return requests_; }

 private:
  std::vector<Request> requests_;
};
