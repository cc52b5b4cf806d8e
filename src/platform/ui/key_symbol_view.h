#pragma once

#include "platform/ui/view.h"

namespace platform::ui {

// The symbol of the keyboard's shift key (an arrow up) or delete key (a tag
// pointing left with a cross), drawn as lines over the key. The text face
// has neither character, and a second face only for two symbols would cost
// the process over half a megabyte. Takes no touches: they go to the key.
class KeySymbolView : public View {
 public:
  enum class Symbol { Shift, Delete };
  KeySymbolView(const Rect& frame, Symbol symbol);
  Symbol symbol() const { return symbol_; }
  void draw(GraphicsContext& context, const Rect& dirty) override;

 private:
  Symbol symbol_;
};

}  // namespace platform::ui
