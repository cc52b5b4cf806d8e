#pragma once

#include <compare>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace platform::ui {

// A row of a table: its section and its row within the section.
struct IndexPath {
  int section = 0;
  int row = 0;
  auto operator<=>(const IndexPath&) const = default;
};
std::string toString(const IndexPath& path);
std::ostream& operator<<(std::ostream& out, const IndexPath& path);

enum class TableViewCellStyle {
  Default,   // a text (and an optional picture) at the left
  Value1,    // a text at the left, a grey detail at the right
  Value2,    // a small blue caption, then the detail
  Subtitle,  // a text with a smaller detail line under it
};

enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

enum class TableViewCellAccessoryType {
  None,
  DisclosureIndicator,
  DetailDisclosureButton,
  Checkmark
};

enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row's view. Its content goes into contentView (the default labels and
// picture live there, made on first use); an accessory (a chevron, a tick,
// or the cell's own accessoryView) sits at the right. A table gives its
// cells their frames, their separators and their selected state; cells
// that scroll off screen wait under their reuse identifier for another row
// (prepareForReuse runs before they serve again).
class TableViewCell : public View {
 public:
  static constexpr double kDefaultHeight = 44;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                         std::string reuseIdentifier = {});

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  virtual void prepareForReuse() {}

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  std::shared_ptr<Label> textLabel();
  // None for the default style.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  const ViewPtr& accessoryView() const { return accessoryView_; }
  void setAccessoryView(ViewPtr view);

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);
  // Behind the content; the selected one shows while selected or
  // highlighted (a light grey view unless set).
  const ViewPtr& backgroundView() const { return backgroundView_; }
  void setBackgroundView(ViewPtr view);
  const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(ViewPtr view);

  int indentationLevel() const { return indentationLevel_; }
  void setIndentationLevel(int level);
  double indentationWidth() const { return indentationWidth_; }
  void setIndentationWidth(double width);

  // The separator line under the cell, as its table sets it.
  bool showsSeparator() const { return separator_ && !separator_->isHidden(); }
  void setSeparator(bool shown, const Color& color, const EdgeInsets& inset);

  void layoutSubviews() override;

 private:
  class AccessoryMark;
  void refreshSelectionLook();
  double accessoryWidth() const;

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  ViewPtr accessoryView_;
  ViewPtr accessoryMark_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
  ViewPtr backgroundView_;
  ViewPtr selectedBackgroundView_;
  int indentationLevel_ = 0;
  double indentationWidth_ = 10;
  ViewPtr separator_;
  EdgeInsets separatorInset_;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace platform::ui
