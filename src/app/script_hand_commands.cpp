/*
 * Turns the argument of a script line into a touch gesture, a scroll or a check of the screen. An
 * argument is read in full before the screen is touched, so a malformed one changes nothing.
 * Failures come back as text for the script runner to report, success as no value. A timed drag
 * and a scroll also run the main run loop before they return, so other tasks that are due can run
 * inside them.
 */
#include "app/script_hand_commands.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "app/screen_check_allowances.h"
#include "platform/foundation/run_loop.h"
#include "platform/render/screen_check.h"
#include "platform/ui/application.h"
#include "platform/ui/scroll_view.h"

namespace {

// The numbers of a line, all of them, or nothing when a word is not one.
std::optional<std::vector<double>> numbersOf(const std::string& text) {
  // Blank text gives an empty list, not a failure, so callers check the count themselves. A word
  // must be a number to its last character ("12px" is refused), and infinities and NaN are refused
  // too.
  std::istringstream in(text);
  std::vector<double> out;
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const double n = std::strtod(word.c_str(), &end);
    if (*end || !std::isfinite(n)) return std::nullopt;
    out.push_back(n);
  }
  return out;
}

}  // namespace

std::optional<std::string> runDragCommand(platform::ui::TestDriver& driver,
                                          const std::string& argument) {
  const auto numbers = numbersOf(argument);
  if (!numbers || (numbers->size() != 4 && numbers->size() != 5))
    return "needs X1 Y1 X2 Y2 and perhaps SECONDS";
  const auto& n = *numbers;
  const double seconds = n.size() == 5 ? n[4] : 0;
  if (seconds < 0 || n[0] < 0 || n[1] < 0 || n[2] < 0 || n[3] < 0)
    return "points and seconds are not negative";
  auto drag = driver.beginDragAt({n[0], n[1]});
  if (!drag.isDown()) return "nothing there takes a touch";
  const double dx = n[2] - n[0], dy = n[3] - n[1];
  // The path is cut into equal moves of at most kDragStep points. A drag that ends where it began
  // has length 0 and still makes one move.
  const int steps = std::max(
      1, static_cast<int>(std::ceil(std::hypot(dx, dy) / platform::ui::TestDriver::kDragStep)));
  for (int i = 1; i <= steps; ++i) {
    // The time is shared out before each move: 2 seconds over 8 steps runs the loop 0.25 seconds
    // ahead of each one, with the finger down throughout.
    if (seconds > 0) platform::RunLoop::main().runFor(seconds / steps);
    drag.moveTo({n[0] + dx * i / steps, n[1] + dy * i / steps});
  }
  drag.release();
  return std::nullopt;
}

std::optional<std::string> runDoubleClickCommand(platform::ui::TestDriver& driver,
                                                 const std::string& argument) {
  // The second tap as soon as the first has been handled: the quickest
  // double click, on the real clock as in tests.
  constexpr double kGap = 0;
  // Words that are all numbers are taken as a point, so a lone "5" is an error and not a text to
  // look for, while "5 items" goes on to the lookup by name.
  if (const auto n = numbersOf(argument); n && !n->empty()) {
    if (n->size() != 2 || (*n)[0] < 0 || (*n)[1] < 0) return "needs X and Y, in points";
    if (!driver.doubleTapAt({(*n)[0], (*n)[1]}, kGap)) return "nothing there takes a touch";
    return std::nullopt;
  }
  auto view = driver.findByOutlet(argument);
  if (!view) view = driver.findByText(argument);
  if (!view) return "no view has this outlet name or text";
  if (!driver.doubleTap(view, kGap)) return "nothing there takes a touch";
  return std::nullopt;
}

std::optional<std::string> runScrollCommand(platform::ui::TestDriver& driver,
                                            const std::string& argument) {
  // DY is what follows the last blank, so the name may hold blanks itself: in "Price list -120"
  // the name is "Price list" and DY is -120.
  const size_t space = argument.find_last_of(" \t");
  if (space == std::string::npos) return "needs an outlet name or a text, and DY";
  const auto dy = numbersOf(argument.substr(space + 1));
  if (!dy || dy->size() != 1) return "DY is not a number";
  std::string name = argument.substr(0, space);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  // The script parser strips quotes only when they enclose the whole argument; in "Price list"
  // -120 they enclose the name alone and are still here.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  auto view = driver.findByOutlet(name);
  if (!view) view = driver.findByText(name);
  if (!view) return "no view has this outlet name or text";
  // The nearest scroll view around it whose content is larger than itself,
  // else the nearest one.
  std::shared_ptr<platform::ui::ScrollView> scroll, nearest;
  for (auto v = view; v && !scroll; v = v->superview()) {
    auto candidate = std::dynamic_pointer_cast<platform::ui::ScrollView>(v);
    if (!candidate) continue;
    if (!nearest) nearest = candidate;
    if (candidate->contentSize().height > candidate->bounds().height()) scroll = candidate;
  }
  if (!scroll) scroll = nearest;
  if (!scroll) return "it is not in a scroll view";
  const auto inset = scroll->contentInset();
  const double lowest = -inset.top;
  // With content 1000 high, bounds 600 and insets of 20 above and 10 below, the offset stays
  // between -20 and 410. Content shorter than the view would put the upper end below the lower,
  // which std::clamp does not allow; the max makes both ends equal, and the view rests at its top.
  const double highest =
      std::max(lowest, scroll->contentSize().height + inset.bottom - scroll->bounds().height());
  const auto offset = scroll->contentOffset();
  scroll->setContentOffset({offset.x, std::clamp(offset.y + dy->front(), lowest, highest)});
  platform::RunLoop::main().runFor(0);
  return std::nullopt;
}

std::optional<std::string> runCheckCommand() {
  // A finding counts as a failure of the command, so a script stops at the first screen with one
  // the allowances do not cover.
  const auto findings = platform::render::checkScreen(screenCheckAllowed());
  if (findings.empty()) return std::nullopt;
  std::string out = std::to_string(findings.size()) + " on the screen shown:";
  for (const auto& finding : findings) out += "\n  " + platform::render::describe(finding);
  return out;
}
