#pragma once

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

// A row of the service tab: either a caption (`label`) or a quick search
// (the field on its background picture and the search button). The screen
// sets the colours, pictures and which of the two shows.
class PersonalSHomeTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "PersonalSHomeTableViewCell";
  PersonalSHomeTableViewCell();

  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }
  const std::shared_ptr<platform::ui::ImageView>& lineImageV() const { return lineImageV_; }
  const std::shared_ptr<platform::ui::ImageView>& searchImageV() const { return searchImageV_; }
  const std::shared_ptr<platform::ui::TextField>& searchTF() const { return searchTF_; }
  const std::shared_ptr<platform::ui::Button>& button() const { return button_; }

 private:
  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<platform::ui::ImageView> lineImageV_;
  std::shared_ptr<platform::ui::ImageView> searchImageV_;
  std::shared_ptr<platform::ui::TextField> searchTF_;
  std::shared_ptr<platform::ui::Button> button_;
};
