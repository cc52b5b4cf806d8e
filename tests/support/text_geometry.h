#pragma once

// Where the texts of a view tree are drawn, for tests that read a screen as a
// person does: a text cut short by its own frame or by the screen, and two
// texts drawn over each other.
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

namespace screentest {

struct DrawnText {
  std::shared_ptr<platform::ui::Label> label;
  platform::ui::Rect rect;  // the whole text's box, in the root's coordinates
  // The whole text does not fit its label (a label that shrinks its text
  // fits when the text fits at its smallest size) or lies outside the root.
  bool cut = false;
};

// Every shown label under root (root included) that has text, in tree order.
std::vector<DrawnText> drawnTexts(platform::ui::View& root);
// (A scroll view as root: its whole content counts as shown.)
// The texts of the labels whose text is cut ("text" as the label holds it).
std::vector<std::string> cutTexts(platform::ui::View& root);
// Pairs "first|second" of texts whose drawn boxes overlap.
std::vector<std::string> overlappingTexts(platform::ui::View& root);
// A view's frame in root's coordinates.
platform::ui::Rect frameIn(const platform::ui::View& view, const platform::ui::View& root);
// How much (0 to 1) of the row that the table's foot cuts shows; 1 when the
// foot cuts no row. A row plainly cut (near a half) says the list goes on.
double partOfCutRowShown(platform::ui::TableView& table);

}  // namespace screentest
