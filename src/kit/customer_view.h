#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/view.h"

// Told which tab of a strip was tapped. The strip's currentIndex still holds
// the tab that was current before the tap, so a screen can ignore a tap on
// the current tab.
class CustomerDelegate {
 public:
  virtual ~CustomerDelegate() = default;
  virtual void OnclickCustomerTag(int64_t /*tag*/) {}
};

// The horizontal tab strip: one button per title, tagged 1 to n in title
// order (direct subviews, reachable with viewWithTag). Two looks:
//  - underline (make): equal orange-titled cells with a 3-point orange bar
//    (lineView) under the current tab;
//  - pill (makePill): grey titles on white, the current title orange on a
//    marker picture (backImage) that slides under it.
// With n titles on a strip W wide each tab is ceil(W / n) wide and the last
// one 2 points wider. With no titles the strip has no tabs at all.
// Every strip stays live under a request's overlay (kit::keepLiveDuringWait):
// a screen whose tabs ask for lists of their own ends the older tab's
// request when another tab is chosen.
class CustomerView : public platform::ui::View, public platform::ui::TabStrip {
 public:
  static constexpr double kSlideDuration = 0.3;

  // The underline look.
  static std::shared_ptr<CustomerView> make(const platform::ui::Rect& frame,
                                            const std::vector<std::string>& titles);
  // The pill look.
  static std::shared_ptr<CustomerView> makePill(const platform::ui::Rect& frame,
                                                const std::vector<std::string>& titles);

  // The action of every tab; screens also call it with viewWithTag(n) to
  // select tab n in code, with the same effect as a tap. Selects the tab,
  // then, with a delegate: tells it OnclickCustomerTag, slides the marker
  // under the tab in 0.3 s and sets currentIndex when the slide has ended.
  // Without a delegate only the selection changes. A view that is no button
  // (or none) is ignored.
  void OnclickCustomer(const platform::ui::ViewPtr& tab);

  std::shared_ptr<CustomerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CustomerDelegate> delegate) { delegate_ = std::move(delegate); }
  // The tag of the current tab (1 after construction). The setter stores the
  // number only: neither the marker nor any selection changes.
  int64_t currentIndex() const { return currentIndex_; }
  void setCurrentIndex(int64_t index) { currentIndex_ = chosenIndex_ = index; }

  // A desktop's Left and Right move along the tabs as taps do.
  int tabCount() const override;
  int currentTab() const override { return static_cast<int>(chosenIndex_) - 1; }
  void chooseTab(int index) override { OnclickCustomer(viewWithTag(index + 1)); }
  // Pill look: the tab buttons in order (empty in the underline look).
  const std::vector<std::shared_ptr<platform::ui::Button>>& btnArray() const { return btnArray_; }
  void setBtnArray(std::vector<std::shared_ptr<platform::ui::Button>> buttons) {
    btnArray_ = std::move(buttons);
  }
  // Underline look: the orange bar (null in the pill look).
  const std::shared_ptr<platform::ui::ImageView>& lineView() const { return lineView_; }
  // Pill look: the marker picture (null in the underline look).
  const std::shared_ptr<platform::ui::ImageView>& backImage() const { return backImage_; }

  explicit CustomerView(const platform::ui::Rect& frame) : View(frame) {}

 private:
  static std::shared_ptr<CustomerView> emptyStrip(const platform::ui::Rect& frame,
                                                  const platform::ui::Color& background);
  // A tab button: tag index + 1, 15-point title, OnclickCustomer on touch up.
  std::shared_ptr<platform::ui::Button> makeTab(size_t index, const platform::ui::Rect& frame);

  std::shared_ptr<platform::ui::ImageView> lineView_;
  std::shared_ptr<platform::ui::ImageView> backImage_;
  std::weak_ptr<CustomerDelegate> delegate_;
  int64_t currentIndex_ = 1;
  int64_t chosenIndex_ = 1;  // the tab last chosen, its slide perhaps still under way
  std::vector<std::shared_ptr<platform::ui::Button>> btnArray_;
};
