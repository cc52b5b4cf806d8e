#include "customers/revision_customer_cell.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"

Revision_CustomerCell::Revision_CustomerCell(std::string reuseIdentifier)
    : FatherCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  nameL_ = std::make_shared<platform::ui::Label>(platform::ui::Rect(30, 0, 200, 45));
  nameL_->setBackgroundColor(platform::ui::Color::clearColor());
  nameL_->setTextColor(Color_Process::colorWithHexString("#555555"));
  nameL_->setFont(platform::ui::Font::systemFont(15));
  nameL_->setOutletName("nameL");
  addSubview(nameL_);
  // The bottom line runs to the right edge of the row, not on under the
  // letter index beside a narrowed row.
  setClipsToBounds(true);
}

void Revision_CustomerCell::fillInfoWith(const std::string& name) {
  nameL_->setText(name);
}
