#pragma once

#include <memory>

#include "kit/public_table_view_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// A row with a text and a small state picture at its right, as the
// interface file "LableCell" lays it out: make() builds that layout, with
// the outlets "contentLable" and "Labelimage". Selection is off.
class LableCell : public PublicTableViewCell {
 public:
  static constexpr const char* kInterfaceName = "LableCell";
  static constexpr double kHeight = 44;

  // A cell laid out as the interface file has it, screen wide and 44 high.
  static std::shared_ptr<LableCell> make();

  const std::shared_ptr<platform::ui::Label>& contentLable() const { return contentLable_; }
  void setContentLable(std::shared_ptr<platform::ui::Label> label) {
    contentLable_ = std::move(label);
  }
  const std::shared_ptr<platform::ui::ImageView>& Labelimage() const { return Labelimage_; }
  void setLabelimage(std::shared_ptr<platform::ui::ImageView> image) {
    Labelimage_ = std::move(image);
  }

  explicit LableCell(
      platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
      std::string reuseIdentifier = {})
      : PublicTableViewCell(style, std::move(reuseIdentifier)) {}

 private:
  std::shared_ptr<platform::ui::Label> contentLable_;
  std::shared_ptr<platform::ui::ImageView> Labelimage_;
};
