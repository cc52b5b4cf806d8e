#pragma once

#include <SDL.h>

#include <string>

namespace platform::render {

// Gives the window its title in the older X property too (WM_NAME), as
// STRING or compound text, which every X client reads whatever its locale; SDL writes
// that property in the locale's encoding, so a Chinese title read under a
// locale without it came out garbled. Nothing on another display.
void setOlderX11Title(SDL_Window* window, const std::string& title);

}  // namespace platform::render
