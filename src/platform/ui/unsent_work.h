#pragma once

namespace platform::ui {

// A screen (view controller) or view that can hold work the person typed
// and has not sent yet (a half-filled form, an edited text, a typed code).
// The desktop's Escape and its quit ask before they throw such work away.
// Every text input the person typed into holds such work
// (TextInput::holdsTypedText) unless a screen or view around it adopts this
// and answers for all it holds.
class UnsentWork {
 public:
  virtual ~UnsentWork() = default;
  virtual bool holdsUnsentWork() const = 0;
};

}  // namespace platform::ui
