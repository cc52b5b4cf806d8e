#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/qrn_button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

// One tile of a module grid: its title (by which the module list gates it
// and the tap finds it), its picture and the screen it opens.
struct ModuleTile {
  const char* title;
  const char* picture;
  std::function<std::shared_ptr<platform::ui::ViewController>()> makeScreen;
};

// A tile's screen: made with its plain initialiser, nothing set on it.
template <class Screen>
std::shared_ptr<platform::ui::ViewController> newScreen() {
  return std::make_shared<Screen>();
}

// The tiles of the table that the signed-in agent may use, in table order:
// all of them while there is no module list (or it holds no codes).
std::vector<const ModuleTile*> visibleModules(const std::vector<ModuleTile>& table);

// The tile of a title, or null.
const ModuleTile* moduleNamed(const std::vector<ModuleTile>& table, const std::string& title);

// Grid geometry of a screen width: left margin (single precision) and tile
// side; tiles are square.
struct ModuleGridMetrics {
  float margin;
  double side;
  static ModuleGridMetrics forWidth(double width);
  // The gap between columns when `columns` tiles share a row.
  float gap(double width, int columns) const;
};

// A tile's caption: 2.5 points below the tile, 25 high (its centre 15
// points below the tile's bottom edge).
inline constexpr double kModuleCaptionGap = 2.5;
inline constexpr double kModuleCaptionHeight = 25;
// How far below its picture a tile takes touches: over its caption.
inline constexpr double kModuleCaptionReach = kModuleCaptionGap + kModuleCaptionHeight;

// Adds a tile's title label (width of the tile, 25 high, centred 15 points
// below it, system font 14) and then the tile (a custom button with the
// picture as background, the title as incidental value) to content. The
// tile sends onTap on touch up inside, and takes the touches on its
// caption as its own: a tap on the title opens the module as one on the
// picture does.
std::shared_ptr<QRN_Button> addModuleTile(platform::ui::View& content,
                                          const platform::ui::Rect& frame, const ModuleTile& module,
                                          platform::ui::Control::Action onTap);

// The title a tile carries ("" for a control that is not a tile).
std::string tileTitle(const platform::ui::Control& tile);

// Creates the screen of the tapped tile's module and pushes it, animated,
// on the stack; a title that matches no module opens nothing.
void pushModuleScreen(const std::vector<ModuleTile>& table, const std::string& title,
                      const std::shared_ptr<platform::ui::NavigationController>& stack);
