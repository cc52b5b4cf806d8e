#pragma once

namespace platform {

// The application's end for the network: every transfer still running or
// waiting, on any queue, is dropped without calling back, and the network
// thread stops for good (later requests end at once, silently). Main thread.
void stopNetwork();

// Starts it again after stopNetwork() (a new launch in the same process).
void startNetwork();

}  // namespace platform
