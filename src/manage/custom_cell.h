#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/public_table_view_cell.h"
#include "platform/ui/label.h"

// A learning document's row (65 points): its title, its release time, and
// "<name>_<organ>" of who released it, over a thin line at its foot.
class CustomCell : public PublicTableViewCell {
 public:
  static constexpr double kHeight = 65;

  // The row as its interface file lays it out.
  static std::shared_ptr<CustomCell> fromInterfaceFile(std::string reuseIdentifier = "CustomCell");
  explicit CustomCell(std::string reuseIdentifier);

  // Both fill the row from the document's "title", "releaseTime",
  // "releaseName" and "releaseOrgan" (a category list, the favourites).
  void updateKnowledge(const nlohmann::json& document);
  void initlizeControlWithModel(const nlohmann::json& document);

  const std::shared_ptr<platform::ui::Label>& labeltitle() const { return labeltitle_; }
  const std::shared_ptr<platform::ui::Label>& labeldate() const { return labeldate_; }
  const std::shared_ptr<platform::ui::Label>& labelnameDep() const { return labelnameDep_; }

 private:
  std::shared_ptr<platform::ui::Label> labeltitle_;
  std::shared_ptr<platform::ui::Label> labeldate_;
  std::shared_ptr<platform::ui::Label> labelnameDep_;
};
