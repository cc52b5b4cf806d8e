#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

class PopoverListPanel;

// Supplies the panel's rows (one section).
class PopoverListPanelDataSource {
 public:
  virtual ~PopoverListPanelDataSource() = default;
  // A cell for the row, as a rule dequeued from the panel's listView().
  virtual platform::ui::TableViewCellPtr popoverListViewCellForIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) = 0;
  virtual int popoverListViewNumberOfRowsInSection(PopoverListPanel& panel, int section) = 0;
};

// Row heights, the choice and the cancel; every operation is optional.
class PopoverListPanelDelegate {
 public:
  virtual ~PopoverListPanelDelegate() = default;
  virtual void popoverListViewDidSelectIndexPath(PopoverListPanel& /*panel*/,
                                                 const platform::ui::IndexPath& /*path*/) {}
  virtual void popoverListViewCancel(PopoverListPanel& /*panel*/) {}
  // No value: the delegate does not answer, and the row is 0 points high.
  virtual std::optional<double> popoverListViewHeightForRowAtIndexPath(
      PopoverListPanel& /*panel*/, const platform::ui::IndexPath& /*path*/) {
    return std::nullopt;
  }
};

// The modal pick-list panel: a white rounded panel (W x H as made) centred
// on the key window over a dimming layer, with an orange title across the
// top 30 points, an orange line at y 31, a close button at the top right
// and the list from y 32 down. show() fades it in from scale 1.3 and alpha
// 0 in 0.35 s. A row choice tells the delegate and closes the panel; a
// touch ending on the panel outside the list and the close button tells the
// delegate popoverListViewCancel and closes it; the close button closes it
// without a word; a tap on the dimming layer does nothing. Closing fades
// panel and layer out together in 0.35 s and then takes them off the
// window.
class PopoverListPanel : public platform::ui::View,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
 public:
  static constexpr double kFadeDuration = 0.35;
  static constexpr double kFadeScale = 1.3;

  // The frame gives the size; show() replaces the position.
  static std::shared_ptr<PopoverListPanel> make(const platform::ui::Rect& frame);

  void setTitle(const std::string& title);
  void show();
  void dismiss();
  // The close button's action: dismiss.
  void onCloseBtn();

  std::shared_ptr<PopoverListPanelDataSource> datasource() const { return datasource_.lock(); }
  void setDatasource(std::weak_ptr<PopoverListPanelDataSource> source) {
    datasource_ = std::move(source);
  }
  std::shared_ptr<PopoverListPanelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PopoverListPanelDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<platform::ui::TableView>& listView() const { return listView_; }
  const std::shared_ptr<platform::ui::Label>& titleView() const { return titleView_; }
  const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }
  const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }

  // The list's questions, answered from the data source and the delegate.
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  void touchesEnded(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;
  // Escape: as a touch on the panel outside the list (the cancel).
  bool accessibilityPerformEscape() override;

  explicit PopoverListPanel(const platform::ui::Rect& frame) : View(frame) {}

 private:
  void defalutInit();
  void fadeIn();
  void fadeOut();

  std::shared_ptr<platform::ui::TableView> listView_;
  std::shared_ptr<platform::ui::Label> titleView_;
  std::shared_ptr<platform::ui::Control> overlayView_;
  std::shared_ptr<platform::ui::Button> closeButton_;
  std::weak_ptr<PopoverListPanelDataSource> datasource_;
  std::weak_ptr<PopoverListPanelDelegate> delegate_;
};
