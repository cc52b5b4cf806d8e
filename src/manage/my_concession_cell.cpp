/*
 * Lays out one commission row in code and passes taps on its button to a delegate. The constructor
 * builds the panels, captions, value labels and button; awakeFromNib then colours the labels and
 * connects the button, so cells should come from loadFromNib, which runs both. The owner fills the
 * public labels and sets the section and row that a tap reports.
 */
#include "manage/my_concession_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/layer.h"

namespace {

using platform::ui::Rect;

// Returns the panel even when the picture can't be found; it then has no image but keeps its place
// in the layout.
std::shared_ptr<platform::ui::ImageView> panel(const Rect& frame, const char* picture) {
  auto view = std::make_shared<platform::ui::ImageView>(frame);
  if (auto image = platform::ui::Image::named(picture)) view->setImage(image->stretchable(10, 10));
  return view;
}

}  // namespace

std::shared_ptr<MyConcessionCell> MyConcessionCell::loadFromNib() {
  auto cell = std::make_shared<MyConcessionCell>();
  // Kept out of the constructor because awakeFromNib asks for a shared pointer to the cell, and
  // none exists until make_shared has finished.
  cell->awakeFromNib();
  return cell;
}

MyConcessionCell::MyConcessionCell()
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  auto content = contentView();
  const double w = 300;
  panel1 = panel(Rect(0, 0, w, 44), "ContentMiddle");
  panel2 = panel(Rect(0, 44, w, 44), "ContentMiddle");
  panel3 = panel(Rect(0, 88, w, 44), "ContentOff");
  // The panels go in first so that the labels and button added later lie over them. Their three
  // 44-point heights add up to kHeight, 132.
  for (const auto& p : {panel1, panel2, panel3}) content->addSubview(p);
  // Captions (tags 1 to 4) and the values they name (tags 5 to 10).
  const struct {
    const char* text;
    Rect frame;
    int tag;
  } captions[] = {{"线下佣金", Rect(10, 0, 70, 44), 1},
                  {"线上佣金", Rect(155, 0, 70, 44), 2},
                  {"合计", Rect(10, 44, 70, 44), 3},
                  {"发放日期", Rect(155, 44, 70, 44), 4}};
  for (const auto& c : captions) {
    auto l = std::make_shared<platform::ui::Label>(c.frame);
    l->setText(c.text);
    l->setFont(platform::ui::Font::systemFont(13));
    l->setTag(c.tag);
    content->addSubview(l);
  }
  // Makes an empty value label, adds it to the content and returns it for its member. The tag must
  // stay within 5 to 10, or the colouring loop in awakeFromNib misses the label.
  auto value = [&](const Rect& frame, int tag, const char* outlet) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setFont(platform::ui::Font::systemFont(13));
    l->setTag(tag);
    l->setRestorationIdentifier(outlet);
    content->addSubview(l);
    return l;
  };
  OnLineMoney = value(Rect(225, 0, 70, 44), 5, "OnLineMoney");
  NextLineMoney = value(Rect(80, 0, 70, 44), 6, "NextLineMoney");
  Copetotal = value(Rect(80, 44, 70, 44), 7, "Copetotal");
  ComDate = value(Rect(225, 44, 70, 44), 8, "ComDate");
  State = value(Rect(10, 88, 140, 44), 9, "State");
  Accountstotal = value(Rect(155, 88, 70, 44), 10, "Accountstotal");
  checkButton = std::make_shared<platform::ui::Button>(Rect(230, 95, 60, 30));
  checkButton->setTitle("查看");
  // A framed button in the bars' dark orange on the white row (a button's
  // white title alone could not be seen there).
  const auto ink = platform::ui::Color::rgb(0xcc, 0x5a, 0x00);
  checkButton->setTitleColor(ink);
  checkButton->titleLabel()->setFont(platform::ui::Font::systemFont(14));
  checkButton->layer().setBorderColor(ink);
  checkButton->layer().setBorderWidth(1);
  checkButton->layer().setCornerRadius(4);
  checkButton->setRestorationIdentifier("checkButton");
  content->addSubview(checkButton);
}

void MyConcessionCell::awakeFromNib() {
  PublicTableViewCell::awakeFromNib();
  const auto colour = platform::ui::Color::rgb(128, 132, 118);
  // Covers captions and values alike through their tags; the button has no tag here and keeps its
  // own ink colour.
  for (int tag = 1; tag <= 10; ++tag)
    if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(contentView()->viewWithTag(tag)))
      l->setTextColor(colour);
  checkButton->addTarget(sharedAs<MyConcessionCell>(),
                         &MyConcessionCell::onclickConcessionCellCheck,
                         platform::ui::kControlEventTouchUpInside);
}

void MyConcessionCell::onclickConcessionCellCheck() {
  // The delegate is weak, so a tap after its owner has gone does nothing.
  if (auto delegate = delegate_.lock()) delegate->onclickConcessionCheckButton({section_, row_});
}
