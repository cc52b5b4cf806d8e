#pragma once

// Registers the tab roots the shell builds (home, manage) in the screen
// registry, so that a script or a test opens them by class name like any
// other screen.
void registerShellScreens();
