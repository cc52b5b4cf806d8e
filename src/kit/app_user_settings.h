#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/text_field.h"

// Extra keys for the number pads of the forms. A form registers for the
// keyboard's notifications and, each time one of its fields is about to
// start editing, records the field with a key type (the forms pass the
// field's keyboard-type number). When the keyboard has appeared, a button
// that ends editing stands on its top edge (while the recorded field is the
// one being edited) and
// one key is added by the key type:
//   1 "X", 2 ".", 6 "-": the bottom-left key of the pad, appending that
//     character to the recorded field (no should-change question);
//   3 "完成": the bottom-left key, on a number pad only, ending editing;
//   4 "下一项": the bottom-left key on a number pad, the compact key at the
//     return key's place otherwise; it moves to the next field, of which
//     none is recorded in this application, so it does nothing;
//   5 an attachment button above the keyboard that ends editing;
//   0 and anything else: nothing.
// A key type serves the one showing that follows its recording. When the
// keyboard is about to hide, everything added is taken away again.
//
// All state belongs to the class. The fields and the keyboard view are
// referred to, never owned. Registering again does not register twice.
class AppUserSettings {
 public:
  static constexpr int64_t kKeyTag = 100;
  static constexpr int64_t kTopButtonTag = 101;

  // Observes the keyboard's did-show and will-hide notifications (once,
  // however often it is called).
  static void REGISTERKEYBOARDEVENT();
  static void removeREGISTERKEYBOARDEVENT();
  // Records the field being edited and the key type for the next showing.
  static void SetCurrentActivityField(const std::shared_ptr<platform::ui::TextField>& field,
                                      int32_t keyType);
  static std::shared_ptr<platform::ui::TextField> CURRENTACTIVITYFIELD();
  // How far the hide button stands above the keys (at the right end of
  // their top edge), for a form that keeps its own controls clear of it.
  static double topButtonHeight();
  static int32_t currentKeyType();

  // The notification handlers.
  static void KEYBOARDWILLSHOWDELAY();
  static void KEYBOARDHIDE();

  // The added buttons' actions.
  static void ADDCharButton_X();
  static void ADDCharButton_point();
  static void ADDCharButton_Striping();
  static void doneButton();
  static void commit();
  static void AddNextButton();
  static void annexButton();

  // Forgets everything (tests).
  static void resetForTesting();
};
