#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "premium/run_label.h"
#include "service/records/premium_records.h"

// The card's side of its holder.
class BuildResultDeleagte {
 public:
  virtual ~BuildResultDeleagte() = default;
  virtual void dismiss() = 0;
  virtual platform::ui::Rect BuildResultFrame() const = 0;
  virtual void setBuildResultFrame(const platform::ui::Rect& frame) = 0;
};

// The card of the trial result: product name, premium per period (and the
// number of periods), total premium, sum insured and the reference note.
class KXBuildResultSubClassView : public platform::ui::View {
 public:
  static constexpr double kWidth = 300;
  static constexpr double kHeight = 243;

  KXBuildResultSubClassView();
  // The fixed texts, fonts and colours.
  void awakeFromNib();
  // Fills the card from the answer; shortens the holder by the lines it
  // hides.
  void updateObj(const CbsPremResponseVO& answer);
  void OnclickCloseButObj();

  void setDelegate(std::weak_ptr<BuildResultDeleagte> delegate) { delegate_ = std::move(delegate); }
  void setTitlename(std::string name) { titlename_ = std::move(name); }
  const std::string& titlename() const { return titlename_; }

  const std::shared_ptr<platform::ui::Label>& propmtObj() const { return propmtObj_; }
  const std::shared_ptr<platform::ui::Label>& titleObj() const { return titleObj_; }
  const std::shared_ptr<platform::ui::Label>& contextObj() const { return contextObj_; }
  const std::shared_ptr<RunLabel>& resultMoneyObj() const { return resultMoneyObj_; }
  const std::shared_ptr<RunLabel>& amount() const { return amount_; }
  const std::shared_ptr<platform::ui::Label>& BacklabelObj() const { return BacklabelObj_; }
  const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }

 private:
  std::weak_ptr<BuildResultDeleagte> delegate_;
  std::string titlename_;
  std::shared_ptr<platform::ui::ImageView> logImageObj_, badImageObj_;
  std::shared_ptr<platform::ui::Label> propmtObj_, titleObj_, contextObj_, BacklabelObj_;
  std::shared_ptr<RunLabel> resultMoneyObj_, amount_;
  std::shared_ptr<platform::ui::View> lineColorView_, BackColorView_;
  std::shared_ptr<platform::ui::Button> closeButton_;
};

// The trial result pop-up over the whole application: a dimming control
// and the card, centred on the key window, fading in from scale 1.3 in
// 0.35 s; its close button or a tap on the dimming closes it.
class KXBuildResultView : public platform::ui::View, public BuildResultDeleagte {
 public:
  static constexpr double kFadeDuration = 0.35;
  static constexpr double kFadeScale = 1.3;

  explicit KXBuildResultView(const platform::ui::Rect& frame) : View(frame) {}
  static std::shared_ptr<KXBuildResultView> make(const platform::ui::Rect& frame);

  void updateCbsPremResponseVO(const CbsPremResponseVO& answer);
  void show();
  void dismiss() override;
  // Escape: as the close button.
  bool accessibilityPerformEscape() override {
    dismiss();
    return true;
  }
  platform::ui::Rect BuildResultFrame() const override { return frame(); }
  void setBuildResultFrame(const platform::ui::Rect& frame) override { setFrame(frame); }

  void setTitlename(std::string name) { titlename_ = std::move(name); }
  const std::shared_ptr<KXBuildResultSubClassView>& resultObj() const { return resultObj_; }
  const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }

 private:
  void defalutInit();

  std::shared_ptr<platform::ui::Control> overlayView_;
  std::shared_ptr<KXBuildResultSubClassView> resultObj_;
  std::string titlename_;
};
