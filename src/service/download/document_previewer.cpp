/*
 * Keeps one process-wide previewer, reached through shared(); until setShared installs another, a
 * request is just logged and recorded, while the system variant hands it to the platform's preview
 * controller.
 */
#include "service/download/document_previewer.h"

#include "platform/device/document_preview_controller.h"
#include "platform/foundation/log.h"

namespace {

// Built on first use and returned by reference, so that setShared can replace the pointer itself.
std::shared_ptr<DocumentPreviewer>& installed() {
  static std::shared_ptr<DocumentPreviewer> previewer =
      std::make_shared<RecordingDocumentPreviewer>();
  return previewer;
}

}  // namespace

DocumentPreviewer& DocumentPreviewer::shared() {
  return *installed();
}

// Null installs a fresh recorder, so shared() has an object to dereference. A reference taken
// earlier from shared() does not keep the replaced previewer alive.
void DocumentPreviewer::setShared(std::shared_ptr<DocumentPreviewer> previewer) {
  installed() = previewer ? std::move(previewer) : std::make_shared<RecordingDocumentPreviewer>();
}

void RecordingDocumentPreviewer::presentPreview(
    const std::filesystem::path& file, const std::string& name,
    const std::shared_ptr<platform::ui::ViewController>& from) {
  platform::log("preview document", name + " (" + file.string() + ")");
  requests_.push_back({file, name, from});
}

void SystemDocumentPreviewer::presentPreview(
    const std::filesystem::path& file, const std::string& name,
    const std::shared_ptr<platform::ui::ViewController>& from) {
  platform::device::DocumentPreviewController::present(file, name, from, true);
}
