#pragma once

#include "service/records/policy_records.h"

namespace platform::ui {
class NavigationController;
}

// Opens the policy area's detail of one of a customer's policies on the
// stack, through the screen registry: the policy's code and its row as the
// detail's setup.
void openPolicyDetail(platform::ui::NavigationController& stack, const PolicyListItemVO& policy);
