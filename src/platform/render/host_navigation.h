#pragma once

#include <optional>

#include "platform/render/host_keys.h"
#include "platform/ui/geometry.h"

namespace platform::render {

// What a desktop person's keys do to the screen as a whole, on what the
// application shows now (its windows, front to back).

// Presses the back item of the screen on top: the left item of the front
// navigation bar that is not covered. False without one, or while an alert
// or action sheet is up.
bool pressBackItem();
// Escape: the front alert, action sheet, pop-up, sheet or presented picker
// is cancelled where it can be (an alert without a cancel stays up and
// takes the key); else the back item is pressed (a field being edited ends
// its editing first, as a tap elsewhere would); else, with no back item,
// the editing ends. False when nothing took it, or while a screen slides in
// or out.
bool performEscape();
// Return with an alert or action sheet up: its only or default button is
// pressed (true: the panel took the key, pressed or not). False without one.
bool pressDefaultButton();
// Return with a pop-up up that has a default button (a ReturnKeyTarget,
// front to back): it is pressed. False without one, or while a screen
// slides in or out.
bool pressPopUpDefault();
// Up, Down, Return and Space with a list pop-up in front (a drop list, a
// list panel over a dimming, a picker that pops up): the front layer of the
// screen is a modal view or a see-through dimming, and the front-most
// table or picker in it is the list. Up and Down mark the row above or
// below (the first with Down, the last with Up, when none is marked; see
// TableView::keyRow) or turn the picker's wheel a row (the wheel under the
// pointer, or its only one); Return and Space choose the marked row as a
// click on it does (a picker's pop-up: its default button, as Return
// presses it). False when there is no such pop-up, a field of its own is
// being edited, nothing is marked to choose, or the key is another.
bool pressListKey(HostKey key, std::optional<ui::Point> pointer);
// Tab and Shift+Tab: the next (or previous) text input of the front screen
// becomes the first responder, in reading order (top to bottom, then left
// to right), round from the last to the first; inputs that are hidden,
// disabled or under an alert are passed over. A row that opens a pop-up
// list (ui::kAccessibilityTraitPopUpButton) takes its turn too: its list
// opens as a click opens it, and the next Tab goes on from the row. False
// when there is none.
bool moveFocus(bool backwards);
// Ctrl+F: the front screen's first search field (ui::TextField::isSearchField)
// becomes the first responder, brought into sight. False without one.
bool focusSearchField();
// F5: the list of the front screen that can be pulled to refresh
// (ui::ScrollView::refreshByKey) refreshes: the one under the pointer, else
// the front-most a person can reach. False without one, or while an alert
// is up or a screen slides.
bool refreshListByKey(std::optional<ui::Point> pointer);

}  // namespace platform::render
