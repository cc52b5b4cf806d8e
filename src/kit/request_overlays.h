#pragma once

class NetActivity;

// The loading overlays that requests still out have brought up (main
// thread). Two requests may be out at once, one with an overlay and one
// without, or each with its own: an overlay comes down when the last request
// that holds it ends, not when any request ends.
namespace kit::request_overlays {

void hold(const NetActivity& overlay);
// True when no request holds the overlay any more.
bool release(const NetActivity& overlay);
bool held(const NetActivity& overlay);

}  // namespace kit::request_overlays
