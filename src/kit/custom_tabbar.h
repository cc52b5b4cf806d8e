#pragma once

// Hides or shows the custom tab bar of the application's tab controller
// (nothing when there is none).
void setAppTabbarHidden(bool hidden);
