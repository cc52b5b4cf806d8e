/*
 * Filters a module table for the session, works out tile sizes, builds the tiles and turns a tap
 * back into a pushed screen. The title ties these steps together: it is checked against the module
 * list, stored on the tile as its incidental value, read back from the tapped control and looked
 * up in the table.
 */
#include "shell/module_grid.h"

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "service/session/shared_instance.h"

std::vector<const ModuleTile*> visibleModules(const std::vector<ModuleTile>& table) {
  const auto modules = SharedInstance::sharedInstance().showModule();
  std::vector<const ModuleTile*> visible;
  for (const auto& tile : table) {
    // The result points at the table's own entries, so the table must outlive it and must not
    // change meanwhile.
    if (!modules || modules->canShow(tile.title)) visible.push_back(&tile);
  }
  return visible;
}

const ModuleTile* moduleNamed(const std::vector<ModuleTile>& table, const std::string& title) {
  for (const auto& tile : table) {
    if (title == tile.title) return &tile;
  }
  return nullptr;
}

ModuleGridMetrics ModuleGridMetrics::forWidth(double width) {
  // A width of 320 gives a margin of 16 and a side of 57.6.
  return {static_cast<float>(0.05 * width), 0.18 * width};
}

float ModuleGridMetrics::gap(double width, int columns) const {
  // Three tiles have two gaps between them, hence the halving: (320 - 172.8 - 32) / 2 = 57.6.
  return static_cast<float>((width - columns * side - 2 * margin) / 2);
}

namespace {

// A tile whose touches reach down over its caption: the picture and the
// title under it are one target.
class CaptionedTile : public QRN_Button {
 public:
  using QRN_Button::QRN_Button;
  bool pointInside(platform::ui::Point point) const override {
    // Only the touch area grows, not the frame: a tile 57.6 high takes touches down to 85.1.
    const auto b = bounds();
    return platform::ui::Rect(b.x(), b.y(), b.width(), b.height() + kModuleCaptionReach)
        .contains(point);
  }
};

}  // namespace

std::shared_ptr<QRN_Button> addModuleTile(platform::ui::View& content,
                                          const platform::ui::Rect& frame, const ModuleTile& module,
                                          platform::ui::Control::Action onTap) {
  auto tile = std::make_shared<CaptionedTile>(frame, platform::ui::ButtonType::Custom);
  tile->setBackgroundImage(platform::ui::Image::named(module.picture));
  tile->setIncidentalValue(std::string(module.title));
  // Scripts and tests find a tile by its title (the label under it shows the
  // title and takes no touches: the tile takes them for it).
  tile->setOutletName(module.title);
  tile->addAction(platform::ui::kControlEventTouchUpInside, std::move(onTap));

  auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect(
      frame.x(), frame.maxY() + kModuleCaptionGap, frame.width(), kModuleCaptionHeight));
  label->setText(module.title);
  label->setFont(platform::ui::Font::systemFont(14));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(platform::ui::Color::clearColor());
  // The label goes in first, so the tile added after it lies in front.
  content.addSubview(label);
  content.addSubview(tile);
  return tile;
}

std::string tileTitle(const platform::ui::Control& tile) {
  // The pointer cast gives null for another kind of control, which then yields an empty title
  // instead of an exception.
  const auto* button = dynamic_cast<const QRN_Button*>(&tile);
  return button && button->incidentalValue() ? *button->incidentalValue() : std::string();
}

void pushModuleScreen(const std::vector<ModuleTile>& table, const std::string& title,
                      const std::shared_ptr<platform::ui::NavigationController>& stack) {
  const ModuleTile* module = moduleNamed(table, title);
  // The screen is made only once both checks pass, so a miss creates nothing.
  if (module && stack) stack->pushViewController(module->makeScreen(), true);
}
