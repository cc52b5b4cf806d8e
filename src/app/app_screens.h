#pragma once

// Registers the screens of every feature area (the application calls it once
// at start-up; registering again replaces the makers).
void registerAllScreens();
