#pragma once

#include <array>
#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/view.h"

class ImageObjExetend;

// Told which tab the bar's marker has arrived at.
class tabbarDelegate {
 public:
  virtual ~tabbarDelegate() = default;
  virtual void touchBtnAtIndex(long index) = 0;  // 0 to 3
};

// The custom tab bar: four picture icons (tags 1 to 4) on an orange panel,
// the marker band over the selected one, and transparent touch areas
// (tags 101 to 104) over them. A tap on another icon switches both icons,
// slides the marker there in 0.4 s and then tells the delegate. A desk
// person moves along it with Left and Right once they have clicked it, and
// with a sideways wheel, as along every tab strip.
class tabbarView : public platform::ui::View, public platform::ui::TabStrip {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kMarkerSlideSeconds = 0.4;
  static constexpr double kMarkerY = 1.5;  // the marker's middle: a band along the top edge
  static constexpr int kFirstButtonTag = 101;

  // A bar of that frame, built at once.
  static std::shared_ptr<tabbarView> initWithFrame(const platform::ui::Rect& frame);
  explicit tabbarView(const platform::ui::Rect& frame) : View(frame) {}

  void layoutView();
  void layoutBtn();
  // The touch area of tag 101 to 104 was tapped.
  void btn1Click(platform::ui::Control& button);
  // The subview of the bar carrying tag shows image (tag 4: the unread mark).
  void changeImageObjIndex(int64_t tag, platform::ui::ImagePtr image);
  // The icon of the tag shows its own picture again (a mark laid over it goes).
  void restoreImageObjIndex(int64_t tag);

  const std::shared_ptr<platform::ui::ImageView>& sanjiao() const { return sanjiao_; }
  const std::shared_ptr<platform::ui::View>& panel() const { return panel_; }
  long sectionValue() const { return sectionValue_; }
  // Touch area of tab k (1 to 4).
  std::shared_ptr<platform::ui::Button> button(int k) const;
  std::shared_ptr<tabbarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<tabbarDelegate> delegate) { delegate_ = std::move(delegate); }

  int tabCount() const override { return static_cast<int>(buttons_.size()); }
  int currentTab() const override { return static_cast<int>(sectionValue_) - 1; }
  // As a tap on the icon of tab index (from 0).
  void chooseTab(int index) override;

 private:
  std::shared_ptr<ImageObjExetend> icon(long tag) const;

  std::shared_ptr<platform::ui::ImageView> sanjiao_;
  std::shared_ptr<platform::ui::View> panel_;
  long sectionValue_ = 1;
  std::array<std::shared_ptr<platform::ui::Button>, 4> buttons_;
  std::weak_ptr<tabbarDelegate> delegate_;
};
