// The platform's preview behind the service layer's previewer interface.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/device/document_preview_controller.h"
#include "platform/foundation/app_paths.h"
#include "platform/ui/testing/ui_test.h"
#include "service/download/document_previewer.h"

namespace {

// Puts the platform's own preview behind the shared previewer, presents a small text file over a
// screen, and checks title, text and the way back. Presenting and dismissing take time, so the
// driver settles before each check.
class SystemDocumentPreviewerTest : public platform::ui::UiTest {
 protected:
  void TearDown() override {
    // Lets a running transition finish before the shared previewer is dropped.
    driver.settle();
    DocumentPreviewer::setShared(nullptr);
    UiTest::TearDown();
  }
};

TEST_F(SystemDocumentPreviewerTest, TheStoredDocumentIsPresentedOverTheScreen) {
  auto screen = std::make_shared<platform::ui::ViewController>();
  showWindow(screen);
  const auto file = platform::AppPaths::shared().documentsDir() / "说明.txt";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "问题件说明";
  DocumentPreviewer::setShared(std::make_shared<SystemDocumentPreviewer>());
  DocumentPreviewer::shared().presentPreview(file, "说明", screen);
  driver.settle();
  EXPECT_EQ(driver.topScreenTitle(), "说明");
  EXPECT_TRUE(driver.isShowingText("问题件说明"));
  ASSERT_TRUE(driver.tapText(platform::device::DocumentPreviewController::kDoneTitle));
  driver.settle();
  // Tapping the done button must dismiss the preview, leaving nothing presented over the screen.
  EXPECT_EQ(screen->presentedViewController(), nullptr);
}

}  // namespace
