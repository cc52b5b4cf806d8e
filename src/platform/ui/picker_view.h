#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {

class PickerView;

// The wheels' contents.
class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
  virtual int numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

// Titles, sizes and choices; every operation is optional.
class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> titleForRow(PickerView& /*picker*/, int /*row*/,
                                                 int /*component*/) {
    return std::nullopt;
  }
  virtual std::optional<double> widthForComponent(PickerView& /*picker*/, int /*component*/) {
    return std::nullopt;
  }
  virtual std::optional<double> rowHeightForComponent(PickerView& /*picker*/, int /*component*/) {
    return std::nullopt;
  }
  // A person turned a wheel to a row (not told for selectRow in code).
  virtual void didSelectRow(PickerView& /*picker*/, int /*row*/, int /*component*/) {}
};

// Wheels side by side (components), each showing its selected row in the
// middle band with its neighbours above and below. A drag on a wheel turns
// it by a row per row height travelled; a tap above or below the band turns
// it by one row; the delegate hears the row it stops at.
class PickerView : public View {
 public:
  static constexpr double kDefaultHeight = 216;
  static constexpr double kDefaultRowHeight = 32;

  PickerView();
  explicit PickerView(const Rect& frame);

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

  void reloadAllComponents();
  void reloadComponent(int component);
  int numberOfComponents() const;
  int numberOfRowsInComponent(int component) const;
  // -1 when the wheel has no rows.
  int selectedRowInComponent(int component) const;
  // In code: the delegate is not told.
  void selectRow(int row, int component, bool animated = false);
  // A person turning a wheel to a row: selected (held within the wheel's
  // rows), then the delegate told.
  void turnWheel(int component, int row);
  std::string titleForRow(int row, int component) const;
  // The wheel under a point of the view's bounds; -1 between wheels.
  int componentAtPoint(Point point) const { return componentAt(point); }
  Rect rectForComponent(int component) const;
  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool shows);

  // The rows a wheel shows: its selected row in the band and as many
  // neighbours on each side as lie whole within the view's bounds, each with
  // the place its title is drawn in (`offset` rows from the band).
  struct ShownRow {
    int component = 0;
    int offset = 0;
    std::string title;
    Rect frame;
  };
  std::vector<ShownRow> shownRows() const;

  void draw(GraphicsContext& context, const Rect& rect) override;
  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesMoved(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  std::string displayedText() const override;

 private:
  struct Component {
    int rows = 0;
    int selected = -1;
  };
  void load();
  double rowHeight(int component) const;
  int componentAt(Point p) const;

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<Component> components_;
  bool loaded_ = false;
  bool showsSelectionIndicator_ = true;
  int touchedComponent_ = -1;
  Point touchStart_;
  int startRow_ = 0;
  bool dragged_ = false;
};

}  // namespace platform::ui
