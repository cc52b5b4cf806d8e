#pragma once

#include <memory>

namespace platform::ui {
class View;
}

// The field-in-sight rule: while the keys are up, the field being edited
// and the control that ends its form are in sight above them.
// - When a field begins editing and the keys would cover it, its nearest
//   scroll view ends at the keys' top (what lies below in it is out of
//   sight as a row scrolled away, not under the keys) and scrolls the field
//   into sight, and, where both fit, the control that ends the form with
//   it; such a control standing below the scroll view (a button at the
//   screen's foot) stands on the keys' top edge meanwhile, the list ending
//   a gap above it (or where its content ends, when that lies within the
//   gap: no row's foot is cut for the gap).
// - Where the field, the end and the rest of the form do not all fit above
//   the keys (a 480-point screen), the field and the end are what show; the
//   rest gives way and lies on in the list, out of sight as rows scrolled
//   away, never under the keys or the end: a drag brings any of it whole
//   into sight while the keys stay up.
// - A form without a scroll view rises just enough inside its screen, which
//   clips it at its top edge (what rises past goes out of sight, never under
//   the bar), never taking the field past that edge; where the field and
//   the control ending the form do not both fit, that control stands on the
//   keys and the form rises only as far as the field and what showed
//   between it and the keys need to stand above it (not at all where they
//   do already), a part its top edge would cut going wholly out of sight;
//   what rose past that edge is not reached until the keys go, so a form
//   taller than what the keys leave on a 480-point screen lays its parts in
//   a scroll view and takes the road above.
// - A field in a navigation bar (a search opened there) searches the screen
//   under the bar: that screen's lists end at the keys meanwhile, so that
//   every row of them scrolls into sight above the keys, and keep where the
//   person scrolled them once the keys go (within their bounds).
// - When the keys go, each scroll view gets its height back and returns to
//   where the person had scrolled it before the keys came (within its
//   bounds); a risen form and a raised control go back to their places.
// Nothing moves where the keys take no room (typing from a real keyboard).
// A screen that makes room itself keeps it: the rule moves only what still
// lies under the keys once the screen's own handlers have run.
namespace kit {

// Installs the rule (again, if the notification centre was cleared).
void installFieldInSightRule();
// The control that ends a form (its "确认", "查询", "测算"): brought into
// sight with the field being edited above it.
void markFormEnd(const std::shared_ptr<platform::ui::View>& control);
// The control a person reaches next from the field (the relation chosen
// after a mobile number), in the field's list: it comes into sight with the
// field where the two fit what the keys leave of the list, the gaps around
// them giving way first; where they do not, the field alone.
void showWithField(const std::shared_ptr<platform::ui::View>& field,
                   const std::shared_ptr<platform::ui::View>& next);
// Runs the rule for the field being edited now (the keyboard's notifications
// do; a form that has just moved its fields may ask again).
void keepEditedFieldInSight();

}  // namespace kit
