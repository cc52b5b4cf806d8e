#pragma once

namespace platform::render {

// Keys of a desktop keyboard that mean something to the application.
enum class HostKey {
  Backspace,
  Delete,
  Return,
  Escape,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Space,
  A,
  C,
  F,
  X,
  V,
  Q,
  Y,
  Z,
  F5,
};

// The modifier keys held with a key.
struct HostModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

}  // namespace platform::render
