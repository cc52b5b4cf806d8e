#pragma once

// Hides or shows the custom tab bar of the tab controller that the
// application delegate holds (nothing when there is none).
void setAppTabbarHidden(bool hidden);
