#pragma once

#include <memory>
#include <string>

#include "kit/public_table_view_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// A card cell with a picture, a title and a content text, for the menu
// screens of the feature areas (the learning library, the news menu). They
// take it from its interface file and set the picture and the two texts.
class HomeCell : public PublicTableViewCell {
 public:
  static constexpr double kHeight = 80;

  // The cell as its interface file lays it out: the picture at the left,
  // the title and, under it, up to two lines of content beside it.
  static std::shared_ptr<HomeCell> fromInterfaceFile(std::string reuseIdentifier = "HomeCell");

  explicit HomeCell(std::string reuseIdentifier);

  const std::shared_ptr<platform::ui::Label>& contentLable() const { return contentLable_; }
  const std::shared_ptr<platform::ui::Label>& titelLable() const { return titelLable_; }
  const std::shared_ptr<platform::ui::ImageView>& image() const { return image_; }

 private:
  std::shared_ptr<platform::ui::Label> contentLable_;
  std::shared_ptr<platform::ui::Label> titelLable_;
  std::shared_ptr<platform::ui::ImageView> image_;
};
