#pragma once

// The environment this build talks to, stored under "conditions_state" so
// that an app token of another environment is never used.
inline constexpr const char* kEnvironmentName = "生产环境";
inline constexpr const char* kEnvironmentKey = "conditions_state";

// At launch: a missing or empty marker (a first launch) stores this
// environment, drops the stored app token and turns automatic sign-in off;
// another environment's marker stores this one and drops the app token
// only; this environment's marker changes nothing. The defaults are then
// written.
void checkEnvironmentMarker();
