#pragma once

namespace platform::ui {

class ViewController;

// A form or search screen at a desktop's keys (a hardware keyboard) opens
// ready for them: the first time it appears with nothing being edited, its
// first text input in reading order (top to bottom, then left to right)
// that lies whole in sight, takes typing and opens no pop-up list becomes
// the first responder.
void giveFirstKeys(ViewController& screen);

}  // namespace platform::ui
