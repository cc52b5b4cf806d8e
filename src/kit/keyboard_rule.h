#pragma once

#include "kit/editing_end_rule.h"
#include "kit/field_in_sight_rule.h"

// The rules every form follows while the keys are up, installed by the base
// screens so that a screen gets them by being one: the field-in-sight rule
// (field_in_sight_rule.h) and the editing-end rule (editing_end_rule.h).
namespace kit {

// Installs both rules (again, if the notification centre was cleared).
void followKeyboard();

}  // namespace kit
