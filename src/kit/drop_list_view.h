#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/table_view.h"

// Told of a choice in a drop-down list; optional.
class DropListViewDelegate {
 public:
  virtual ~DropListViewDelegate() = default;
  // button's title (normal state) already holds the chosen text.
  virtual void dropDidSelectedBtn(platform::ui::Button& /*button*/) {}
};

// A list that unrolls under a button inside a screen's view: rounded,
// shadowed, one 40-point row per text (white, 15 points, centred, on grey).
// Opening grows it from height 0 under the button's rectangle to the height
// given, in 0.5 s; closing shrinks it back to 0 in 0.5 s (it stays in its
// view and is reused). A row tap unselects the button, closes the list,
// writes the text into the button's title and tells the delegate.
class DropListView : public platform::ui::View,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
 public:
  static constexpr double kUnrollDuration = 0.5;
  static constexpr double kRowHeight = 40;
  static inline const std::string kCellIdentifier = "Cell2222233";

  static std::shared_ptr<DropListView> make();

  // Opens the list under rect (the button's rectangle in view) at `height`
  // with texts (copied), above view's other subviews.
  void showDropDown(const std::shared_ptr<platform::ui::Button>& button, double height,
                    const std::vector<std::string>& texts,
                    const std::shared_ptr<platform::ui::View>& view,
                    const platform::ui::Rect& rect);
  void hideDropDown();
  // Escape while the list is open: closed as a tap beside it closes it
  // (its button unselected).
  bool accessibilityPerformEscape() override;
  // A row's tap recognizer.
  void onTap(platform::ui::GestureRecognizer& recognizer);

  std::shared_ptr<DropListViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DropListViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // From the moment the list opens until it is hidden.
  bool isUnwind() const { return isUnwind_; }
  const std::shared_ptr<platform::ui::TableView>& table() const { return table_; }
  const std::shared_ptr<platform::ui::Button>& btnSender() const { return dropBtn_; }
  const std::shared_ptr<platform::ui::Button>& dropBtn() const { return dropBtn_; }
  const std::vector<std::string>& list() const { return list_; }
  const platform::ui::Rect& rect() const { return rect_; }

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;

  DropListView() = default;

 private:
  void choose(const platform::ui::IndexPath& path);
  // The list's and the table's frames for an open height.
  void place(double height);

  std::weak_ptr<DropListViewDelegate> delegate_;
  bool isUnwind_ = false;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::Button> dropBtn_;
  std::vector<std::string> list_;
  platform::ui::Rect rect_;
};
