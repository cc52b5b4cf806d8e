#pragma once

// Registers every screen of the premium area with the screen registry
// (kit/screen_registry.h); the application calls it once at start-up.
void registerPremiumScreens();
