#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// A greeting-card row, 205 points high on a clear background: the card's
// picture and, under it, its title.
class MyGreetingCardListTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "Cell";
  static constexpr double kRowHeight = 205;

  MyGreetingCardListTableViewCell();

  // Fills the cell with a card: its title and the picture of its "picList".
  void fill(const nlohmann::json& card);

  const std::shared_ptr<platform::ui::Label>& titleL() const { return titleL_; }
  const std::shared_ptr<platform::ui::ImageView>& imageV() const { return imageV_; }

 private:
  std::shared_ptr<platform::ui::Label> titleL_;
  std::shared_ptr<platform::ui::ImageView> imageV_;
};
