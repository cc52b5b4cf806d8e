#pragma once

// Installs the kit as what the request layer shows through: the layer's
// alert (one at a time), the session's loading overlay, and the sign-in host
// (the application's delegate). Called once at start-up (and by test
// fixtures); again, it replaces the previous one.
namespace kit {

void installRequestPresenter();

}  // namespace kit
