#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/failure_state.h"
#include "platform/ui/control.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"

// The base of the screens pushed on the navigation stacks. Its viewDidLoad,
// which subclasses run first, turns off the content under the bars (7.0 and
// later), adds the hidden empty-data label and no-data picture, puts the
// back button on the left of the bar and paints the background "#f2f2f2".
//
// Every such screen has a failure state: when the answer it is made of fails
// (a request sent with definesScreen), it shows why and offers to ask again.
class UINavigationExtends : public platform::ui::ViewController, public kit::FailureStateHost {
 public:
  static constexpr const char* kEmptyDataText = "未能获取到相关数据";
  static constexpr int64_t kEmptyLabelTag = 9999;
  static constexpr double kNoDataSide = 100;

  void viewDidLoad() override;
  // Does nothing, and does not pass the call on.
  void viewDidAppear(bool animated) override;
  // Pops this screen, animated. Screens that go elsewhere override it.
  virtual void backController(platform::ui::Control& sender);

  bool FirstLoad() const { return firstLoad_; }
  void setFirstLoad(bool value) { firstLoad_ = value; }
  const std::shared_ptr<platform::ui::Label>& emptyLabel() const { return emptyLabel_; }
  // Screens show it when an answer has no rows (and may hide it again).
  const std::shared_ptr<platform::ui::ImageView>& noDataView() const { return noDataView_; }

  void showFailureState(const std::string& reason, std::function<void()> retry) override;
  void hideFailureState() override;
  // Null until the first failure; hidden while the screen's content shows.
  const std::shared_ptr<kit::FailureStateView>& failureState() const { return failureState_; }
  // The part of the screen the failure state covers, where the answer's
  // content shows; what lies around it stays in sight (a search bar or tabs
  // to search again or choose another tab, notes under a list). Unset, the
  // default: the whole screen.
  void setFailureStateFrame(const platform::ui::Rect& frame) { failureStateFrame_ = frame; }

 private:
  bool firstLoad_ = false;
  std::shared_ptr<platform::ui::Label> emptyLabel_;
  std::shared_ptr<platform::ui::ImageView> noDataView_;
  std::shared_ptr<kit::FailureStateView> failureState_;
  std::optional<platform::ui::Rect> failureStateFrame_;
};
