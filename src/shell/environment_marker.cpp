/*
 * Keeps a stored app token from outliving a change of environment: the marker is compared with
 * kEnvironmentName and rewritten when it differs, so on the next launch of the same build neither
 * branch is taken.
 */
#include "shell/environment_marker.h"

#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "service/session/shared_instance.h"

void checkEnvironmentMarker() {
  auto& defaults = platform::UserDefaults::standard();
  auto& session = SharedInstance::sharedInstance();
  const auto marker = defaults.stringForKey(kEnvironmentKey);
  platform::log("environment", marker.value_or("(none)"));
  if (!marker || marker->empty()) {
    defaults.setString(kEnvironmentKey, kEnvironmentName);
    session.removeStoredAppToken();
    session.setAutologin(false);
  } else if (*marker != kEnvironmentName) {
    defaults.setString(kEnvironmentKey, kEnvironmentName);
    session.removeStoredAppToken();
  }
  defaults.synchronize();
}
