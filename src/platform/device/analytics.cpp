/*
 * Keeps the started flag, key and channel in one process-wide object; starting again replaces key
 * and channel, and only the channel is logged, not the key.
 */
#include "platform/device/analytics.h"

#include "platform/foundation/log.h"

namespace platform::device {

Analytics& Analytics::shared() {
  static Analytics* analytics = new Analytics;  // made on first use, never destroyed
  return *analytics;
}

void Analytics::startWithAppKey(const std::string& appKey, const std::string& channelId) {
  started_ = true;
  appKey_ = appKey;
  channelId_ = channelId;
  log("analytics started", channelId);
}

void Analytics::reset() {
  started_ = false;
  appKey_.clear();
  channelId_.clear();
}

}  // namespace platform::device
