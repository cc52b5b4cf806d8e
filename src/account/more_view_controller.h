#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/menu_data_source.h"
#include "kit/page_overlay.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/version_update_class.h"
#include "platform/device/image_picker_controller.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

class NetActivity;

// The More screen ("更多"), pushed by the home screen's right bar button:
// the version line and the account menu of six rows (the account row with
// the sign-out button, personal information, feedback, the questionnaire
// page, the head-portrait upload and the password change). Signing out
// ("5023") empties the customer cache, puts a new tab controller in the
// window, forgets the stored user name and password and lays a new sign-in
// screen over the window.
class MoreViewController : public UINavigationExtends,
                           public VersionDelegate,
                           public platform::ui::ActionSheetDelegate,
                           public platform::device::ImagePickerDelegate {
 public:
  static constexpr double kRowHeight = 44;
  static constexpr double kShortMenuHeight = 417;
  static constexpr double kUploadWidth = 450;
  static constexpr double kUploadHeight = 300;

  // The screen as the home screen creates it (from its interface file).
  static std::shared_ptr<MoreViewController> make();

  void viewDidLoad() override;
  // The check's result: keeps "versionTitle" and reloads the menu.
  void updateData(const nlohmann::json& info) override;
  // A user-started store version check.
  void checkVersion();

  // The rows' screens.
  void openPersonalInfo();
  void openFeedback();
  void openSurvey();
  void openChangePassword();
  // The "注销" button: signs out.
  void onclickRegister(platform::ui::Control& sender);

  // The head-portrait upload: the picture-source sheet and its choice.
  void showPictureSourceSheet();
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void didFinishPickingMedia(platform::device::ImagePickerController& picker,
                             const platform::device::PickedMedia& media) override;
  void imagePickerControllerDidCancel(platform::device::ImagePickerController& picker) override;
  // The uploaded picture: 450 x 300 from the cropped one (any proportions).
  static platform::ui::ImagePtr useImage(const platform::ui::ImagePtr& cropped);
  // Sends the picture as the agent's head picture ("5024").
  void updateHeaderImage(const platform::ui::ImagePtr& picture);
  void headerImageUploaded(const nlohmann::json& answer);
  // The upload's overlay while it shows (null once hidden).
  std::shared_ptr<NetActivity> uploadOverlay() const;

  const std::string& versionTitle() const { return versionTitle_; }
  std::vector<std::string> moreArray() const;
  const std::shared_ptr<platform::ui::TableView>& myTable() const { return myTable_; }
  const std::shared_ptr<platform::ui::Label>& descLabel() const { return descLabel_; }

 private:
  void signedOut(const nlohmann::json& answer);
  void addSignOutButton(platform::ui::TableViewCell& cell);
  void push(const std::shared_ptr<platform::ui::ViewController>& screen, const char* title);
  void openPicker(platform::device::ImagePickerSourceType source);
  void cropFinished(const platform::ui::ImagePtr& cropped);

  std::string versionTitle_;
  std::shared_ptr<VersionUpdateClass> check_;
  std::shared_ptr<kit::MenuDataSource> menu_;
  std::shared_ptr<platform::ui::TableView> myTable_;
  std::shared_ptr<platform::ui::View> topView_;
  std::shared_ptr<platform::ui::Label> descLabel_;
  // The upload's overlay (the session's), from the end of cropping to the
  // answer: the upload request takes it down with its own ending.
  kit::PageOverlay uploadOverlay_{*this};
  kit::Requests requests_{*this};  // last: it goes first
};
