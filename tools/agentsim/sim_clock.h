#pragma once

#include <cstdint>

namespace httplib {
class Server;
}

namespace agentsim {

// The server's own clock: the wall clock moved on by whatever the control
// endpoint added, so that tests see tokens and codes age without waiting.
double simTime();           // seconds since 1970, with fractions
int64_t simEpochSeconds();  // whole seconds since 1970
// Moves the clock on (never back) by seconds.
void advanceSimClock(double seconds);

// POST /_sim/clock {"advance": SECONDS}: moves the clock on; the answer
// tells the clock's time as {"ok": true, "now": SECONDS}.
void addClockControl(httplib::Server& server);

}  // namespace agentsim
