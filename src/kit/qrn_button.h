#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/table_view_cell.h"

// A button that carries an extra value (a module tile's title, the number
// or address behind a contact button) and the table row it belongs to.
class QRN_Button : public platform::ui::Button {
 public:
  using Button::Button;
  static std::shared_ptr<QRN_Button> withType(platform::ui::ButtonType type) {
    return std::make_shared<QRN_Button>(platform::ui::Rect{}, type);
  }

  const std::optional<std::string>& incidentalValue() const { return incidentalValue_; }
  void setIncidentalValue(std::optional<std::string> value) { incidentalValue_ = std::move(value); }
  const std::optional<platform::ui::IndexPath>& indexPath() const { return indexPath_; }
  void setIndexPath(std::optional<platform::ui::IndexPath> path) { indexPath_ = path; }

 private:
  std::optional<std::string> incidentalValue_;
  std::optional<platform::ui::IndexPath> indexPath_;
};
