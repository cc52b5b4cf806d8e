#pragma once

// Registers the kit's own screens in the screen registry (the date picker),
// as each feature area registers its screens.
void registerKitScreens();
