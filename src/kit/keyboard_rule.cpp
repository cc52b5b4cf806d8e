/*
 * Installs the field-in-sight rule first, then the editing-end rule.
 */
#include "kit/keyboard_rule.h"

namespace kit {

void followKeyboard() {
  installFieldInSightRule();
  installEditingEndRule();
}

}  // namespace kit
