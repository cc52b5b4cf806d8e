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
class UINavigationExtends : public platform::ui::ViewController {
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
  // The empty-data label and the no-data picture: screens say when an
  // answer had no rows with showEmptyLabel and showNoData, never by showing
  // them themselves, so that they show only as the kit's empty states do
  // (kit::EmptyStates: never before the first answer, nor during a load).
  const std::shared_ptr<platform::ui::Label>& emptyLabel() const { return emptyLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& noDataView() const { return noDataView_; }
  // Says the no-data picture shows, in front of what the screen holds (a
  // list lying over it with no rows), or not.
  void showNoData(bool shown);
  // The same of the empty-data label.
  void showEmptyLabel(bool shown);

 private:
  bool firstLoad_ = false;
  std::shared_ptr<platform::ui::Label> emptyLabel_;
  std::shared_ptr<platform::ui::ImageView> noDataView_;
};
