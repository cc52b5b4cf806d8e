#pragma once

// The editing-end rule: when typing in a field is over.
// - Return ends editing in every field, unless the field's delegate moved
//   editing elsewhere (a form's road to its next field);
// - a tap that begins on anything but a text input (a field, an editable
//   text view) ends editing once the tapped view has had the tap (a
//   button's action runs where the button stood), unless editing has moved
//   on meanwhile; a drag (a list scrolled) keeps the keys.
namespace kit {

// Installs the rule (again, if the notification centre was cleared).
void installEditingEndRule();

}  // namespace kit
