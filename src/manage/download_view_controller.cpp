#include "manage/download_view_controller.h"

std::shared_ptr<DownloadViewController> DownloadViewController::sharedInstance() {
  static const auto screen = [] {
    auto made = std::make_shared<DownloadViewController>();
    made->view();
    return made;
  }();
  return screen;
}
