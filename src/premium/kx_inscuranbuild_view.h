#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/calendar_date_picker_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "service/data/reference_models.h"
#include "service/records/premium_records.h"

class KXInscuranbuildView;

namespace platform::ui {
class NavigationController;
}

// A parameter form's side of its rows. Every operation is optional.
class PublicBuildDelegate {
 public:
  virtual ~PublicBuildDelegate() = default;
  // Whether the tap on a label row may go on; the form tells why not.
  virtual bool checkEdit(KXInscuranbuildView& /*row*/) { return true; }
  // Whether the form takes onclickviewTypeChoose (the row asks first).
  virtual bool handlesViewTypeChoose() const { return false; }
  // The row being worked on.
  virtual void onclickviewTypeChoose(KXInscuranbuildView& /*row*/) {}
  // Show the pick list of the current row.
  virtual void popClickAction() {}
  // The row's value label now holds a chosen date.
  virtual void selectCalendarDateObj(KXInscuranbuildView& /*row*/) {}
  // An occupation was chosen for the row.
  virtual void jobChoosedObj(const std::shared_ptr<JobModel>& /*job*/,
                             KXInscuranbuildView& /*row*/) {}
  // The stack the row pushes its pickers on.
  virtual std::shared_ptr<platform::ui::NavigationController> buildNavigationController() {
    return nullptr;
  }
};

// One row of a server-defined form: the parameter's caption on the left and
// a value control chosen by its view type on the right:
//   "01" a text field; "09" a switch (changing it does nothing);
//   "02" a label opening the form's pick list; "04", "11" a label pushing
//   the date entry (no animation); "08" a label pushing the occupation
//   picker; "07" a label pushing the region picker; "03", "05", "06", "10"
//   an inert label; any other type the caption alone.
// The row's tag is its position + 1, the control's the row's + 1000. It
// keeps no value: the form stores what the row shows or hands back.
class KXInscuranbuildView : public platform::ui::View,
                            public CalendarDatePickerViewControllerDelegate {
 public:
  static constexpr double kCaptionMaxWidth = 120;
  static constexpr const char* kJobChosen = "JobInfo_choose_Finished";

  explicit KXInscuranbuildView(const platform::ui::Rect& frame);
  ~KXInscuranbuildView() override;
  static std::shared_ptr<KXInscuranbuildView> make(const platform::ui::Rect& frame);

  // Lays the caption out and makes the value control for the view type.
  void builde();
  // The tap on a label row.
  void onclickviewTypeChoose();
  // The date entry's answer.
  void selectCalendarDate(const std::string& text) override;
  // The occupation picker's answer.
  void jobChoosed(const platform::Notification& note);

  const std::shared_ptr<platform::ui::Label>& paramNameDesclabel() const {
    return paramNameDesclabel_;
  }
  const std::string& viewType() const { return viewType_; }
  void setViewType(std::string type) { viewType_ = std::move(type); }
  // The text field ("01") or the value label; null otherwise.
  const platform::ui::ViewPtr& publicView() const { return publicView_; }
  // The switch of a "09" row.
  const platform::ui::ViewPtr& switchView() const { return switchView_; }
  const RecordList<SelectItemVO>& valueList() const { return valueList_; }
  void setValueList(RecordList<SelectItemVO> list) { valueList_ = std::move(list); }
  std::shared_ptr<PublicBuildDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PublicBuildDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& paramName() const { return paramName_; }
  void setParamName(std::string name) { paramName_ = std::move(name); }
  const Text& paramValueDesc() const { return paramValueDesc_; }
  void setParamValueDesc(Text desc) { paramValueDesc_ = std::move(desc); }
  const std::shared_ptr<platform::ui::ImageView>& backView() const { return backView_; }
  const std::shared_ptr<platform::ui::ImageView>& topLineImageV() const { return topLineImageV_; }
  const std::shared_ptr<platform::ui::ImageView>& bottomLineImageV() const {
    return bottomLineImageV_;
  }
  // The value label of a label row (null for other rows).
  std::shared_ptr<platform::ui::Label> valueLabel() const;
  // Whether the row listens for the occupation picker's answer now.
  bool awaitsJob() const { return jobObserver_ != 0; }

 private:
  void stopAwaitingJob();
  bool isLabelType() const;

  std::shared_ptr<platform::ui::Label> paramNameDesclabel_;
  std::string viewType_;
  platform::ui::ViewPtr publicView_;
  platform::ui::ViewPtr switchView_;
  RecordList<SelectItemVO> valueList_;
  std::weak_ptr<PublicBuildDelegate> delegate_;
  std::string paramName_;
  Text paramValueDesc_;
  std::shared_ptr<platform::ui::ImageView> backView_;
  std::shared_ptr<platform::ui::ImageView> topLineImageV_;
  std::shared_ptr<platform::ui::ImageView> bottomLineImageV_;
  platform::NotificationCenter::ObserverId jobObserver_ = 0;
};
