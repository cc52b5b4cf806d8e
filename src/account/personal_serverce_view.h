#pragma once

#include <memory>
#include <string>

#include "kit/product_group_delegate.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// A section header of the service tab: the section's icon and title, the
// open or closed mark at the right and a line under it. A tap turns the
// mark from the state before the change ("OpenCell" while open, "CloseCell"
// while closed) and tells the delegate which section was tapped; the screen
// decides what opens.
class PersonalServerceView : public platform::ui::ImageView {
 public:
  static constexpr double kTitleX = 51.5;
  explicit PersonalServerceView(const platform::ui::Rect& frame);
  // A header with its tap recogniser.
  static std::shared_ptr<PersonalServerceView> make(const platform::ui::Rect& frame);

  // The tap's action.
  void onclick();
  // Shows the mark of the current state ("CloseCell" open, "OpenCell" closed).
  void showMarkOfState();

  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool open) { isOpen_ = open; }
  int section() const { return section_; }
  void setSection(int section) { section_ = section; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  std::shared_ptr<ProductGroupDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ProductGroupDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<platform::ui::ImageView>& serverceImageV() const { return serverceImageV_; }
  const std::shared_ptr<platform::ui::Label>& serverceL() const { return serverceL_; }
  const std::shared_ptr<platform::ui::ImageView>& arrowImageV() const { return arrowImageV_; }
  // The mark's picture name.
  const std::string& markName() const { return markName_; }

 private:
  void setMark(const std::string& name);

  bool isOpen_ = false;
  int section_ = 0;
  std::string title_;
  std::weak_ptr<ProductGroupDelegate> delegate_;
  std::shared_ptr<platform::ui::ImageView> serverceImageV_;
  std::shared_ptr<platform::ui::Label> serverceL_;
  std::shared_ptr<platform::ui::ImageView> arrowImageV_;
  std::string markName_;
};
