#pragma once

#include <optional>
#include <string>

#include "platform/ui/testing/test_driver.h"

// Script commands of a person's hand and eye. Each answers an error text when
// it failed, nothing when it did what it says.

// "X1 Y1 X2 Y2 [SECONDS]": a finger put down at (X1, Y1), moved to (X2, Y2)
// (spread over SECONDS on the run loop's clock, at once without) and lifted:
// pull to refresh, pull-up paging, swipe to delete.
std::optional<std::string> runDragCommand(platform::ui::TestDriver& driver,
                                          const std::string& argument);

// "X Y" or "OUTLET|TEXT": a double click (two taps, the second as soon as
// the first has been handled) at that point, or in the middle of the view of
// that outlet name, or else of the one showing TEXT; the second tap does not
// wait for a screen the first one opened.
std::optional<std::string> runDoubleClickCommand(platform::ui::TestDriver& driver,
                                                 const std::string& argument);

// "OUTLET|TEXT DY": the scroll view of that outlet name, or the one that holds
// the view showing TEXT, moves its content by DY points (down for a positive
// DY), within its content.
std::optional<std::string> runScrollCommand(platform::ui::TestDriver& driver,
                                            const std::string& argument);

// Runs the screen check on the screen shown; the findings, one a line, when
// it finds any outside the application's allowances.
std::optional<std::string> runCheckCommand();
