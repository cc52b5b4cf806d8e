#pragma once

// Room for the on-screen keyboard, for the forms that move out of its way.
// The keyboard reports how much of the screen it takes: its height on the
// phone, nothing where typing comes from a real keyboard (the desktop
// window), and then no form moves.
namespace kit {

// How much of the screen's bottom the keys take while a field is edited.
double keyboardHeight();
// A form's fixed allowance for the keyboard (`onScreen`: the keys and what
// stands above them, as the form was measured on the phone) while keys
// come up; 0 where none do.
double keyboardAllowance(double onScreen);
// How far a view must rise for the line `bottom` (in screen points) to stand
// `gap` above the keyboard's top: 0 when it does already, at most `most`.
double liftAboveKeyboard(double bottom, double gap, double most);

}  // namespace kit
