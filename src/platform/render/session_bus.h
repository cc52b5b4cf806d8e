#pragma once

#include <string>

namespace platform::render {

// The desktop's session bus, as the window's library reaches it (for input
// methods and the screen saver). With no address in the environment and no
// bus in the user's runtime folder, the bus library starts a bus of its own
// as the window opens: it forks this process, threads and all, and a child
// stuck before it runs the launcher holds the window's opening for good.

// The address to put in the environment: the runtime folder's bus where
// there is one, else one that reaches no bus; empty when `given` (the
// environment's address) is set.
std::string sessionBusAddress(const char* given, const char* runtimeDir);

// Puts that address in the environment. Called before any thread starts.
void settleSessionBus();

}  // namespace platform::render
