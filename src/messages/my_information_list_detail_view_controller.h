#pragma once

#include <memory>
#include <string>

#include "messages/information_page_screen.h"

// A news item's page: the server's page of the item in a web view and, in
// the bar, a share button. A share carries the title, the summary and the
// page's address; its thumbnail is the news picture's address when that
// picture comes and decodes, else the resource picture "share_zixun". The
// picture is fetched off the main thread with a time-out, and the panel
// shows once the fetch has ended, unless the screen has gone by then.
class MyInformationListDetailViewController : public InformationPageScreen {
 public:
  static constexpr double kPictureTimeout = 10;
  static constexpr const char* kShareIcon = "homePage_fenxiang.png";
  static constexpr const char* kFallbackThumbnail = "share_zixun";

  void viewDidLoad() override;
  void onShareBtn();

  // The page's address.
  std::string pageUrl() const;
  // True while the share button's picture fetch runs.
  bool fetchingPicture() const { return fetchingPicture_; }

 private:
  void showShare(bool pictureDecoded);

  bool fetchingPicture_ = false;
};
