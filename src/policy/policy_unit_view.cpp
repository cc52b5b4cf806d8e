/*
 * Builds the view of one detail group out of its JSON dictionary. initDrawUnitView reads the
 * title, lets drawTitleView make the bar, then places one pair of labels per named row beneath it
 * and records how far down they reach. The frame of the unit is not set here; viewHeigh carries
 * the height the rows need. Members are read through textMember, which keeps null apart from text,
 * and present then treats null and "" alike.
 */
#include "policy/policy_unit_view.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "policy/identifier_binding.h"

using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

// Widths come from the main screen and not from a parent view, as the unit has no frame while it
// is being filled.
double unitScreenWidth() {
  return platform::ui::Screen::main().bounds().width();
}

bool present(const std::optional<std::string>& text) {
  return text && !text->empty();
}

// Null is kept as "no text" before boundText can turn it into a string.
std::optional<std::string> textMember(const nlohmann::json& object, const char* name) {
  const auto& value = policy_binding::memberOf(object, name);
  if (value.is_null()) return std::nullopt;
  return policy_binding::boundText(value);
}

std::shared_ptr<Label> label(const Rect& frame, const std::string& text, const char* colour,
                             TextAlignment alignment, int lines = 1) {
  auto l = std::make_shared<Label>(frame);
  l->setBackgroundColor(platform::ui::Color::clearColor());
  l->setTextColor(Color_Process::colorWithHexString(colour));
  l->setTextAlignment(alignment);
  l->setFont(platform::ui::Font::systemFont(15));
  l->setNumberOfLines(lines);
  l->setText(text);
  return l;
}

}  // namespace

// Coordinates are in the bitmap's own pixels, as it is drawn at scale 1: for a height of 84 the
// rule runs at y = 83.
std::shared_ptr<platform::ui::Image> PolicyUnitView::customerBgSize(
    platform::ui::Size size, const platform::ui::Color& fill) {
  return platform::ui::Image::draw(size, 1.0, [&](platform::ui::GraphicsContext& g) {
    g.fillRect({0, 0, size.width, size.height}, fill);
    g.strokeLine({0, size.height - 1}, {size.width, size.height - 1},
                 Color_Process::colorWithHexString("#897e72"), 1);
  });
}

std::shared_ptr<platform::ui::View> PolicyUnitView::drawTitleView(
    const std::optional<std::string>& title, const std::optional<std::string>& policyCode,
    const std::optional<std::string>& state) {
  // Without a title there is no bar, and the policy number and state are not shown either.
  if (!present(title)) return nullptr;
  const double w = unitScreenWidth();
  auto bar = std::make_shared<platform::ui::ImageView>(Rect(0, 0, w, kTitleHeight));
  // The bitmap is twice the bar each way: 84 is 2 x 42, and a 320-point screen gives 640 x 84.
  bar->setImage(customerBgSize({2 * w, 84}, Color_Process::colorWithHexString("#faf9f7")));
  bar->addSubview(
      label(Rect(12, 0, w - 20, kTitleHeight), *title, "#897e72", TextAlignment::Left, 2));
  if (present(policyCode))
    bar->addSubview(
        label(Rect(80, 0, w, kTitleHeight), *policyCode, "#282f24", TextAlignment::Left));
  if (present(state))
    bar->addSubview(
        label(Rect(w - 50, 0, 50, kTitleHeight), *state, "#d46d19", TextAlignment::Center));
  return bar;
}

std::shared_ptr<PolicyUnitView> PolicyUnitView::initDrawUnitView(
    const nlohmann::json& group, const std::optional<std::string>& policyCode,
    const std::optional<std::string>& state) {
  const double w = unitScreenWidth();
  auto unit = std::make_shared<PolicyUnitView>();
  auto title = drawTitleView(textMember(group, "groupTitle"), policyCode, state);
  unit->setBackgroundColor(Color_Process::colorWithHexString("#e1e1e1"));
  // Rows start right under the bar, or at the top when there is none.
  const double top = title ? title->frame().height() : 0;
  if (title) unit->addSubview(title);
  const auto& rows = policy_binding::memberOf(group, "rows");
  // A group without a row array still gives a unit with its title, but viewHeigh stays 0.
  if (!rows.is_array()) return unit;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Counts by position in the array, skipped rows included. Under a title, row 0 sits at 42 and
    // row 2 at 2 x 25 + 42 = 92, whether or not row 1 has a name.
    const double y = kRowStep * static_cast<double>(i) + top;
    const auto name = textMember(rows[i], "rowName");
    if (!present(name)) continue;
    unit->addSubview(label(Rect(0, y, 100, kLabelHeight), *name, "#897e72", TextAlignment::Right));
    // A missing value still gets an empty label, so the row counts towards the height. Zero lines
    // means as many as fit.
    unit->addSubview(label(Rect(125, y, w - 135, kLabelHeight),
                           textMember(rows[i], "rowValue").value_or(""), "#282f24",
                           TextAlignment::Left, 0));
    // Overwritten by each named row, so the last one stands: row 2 under a title leaves 92 + 45 =
    // 137.
    unit->viewHeigh_ = y + kLabelHeight;
  }
  return unit;
}
