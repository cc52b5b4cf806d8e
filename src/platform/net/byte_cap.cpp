#include "platform/net/byte_cap.h"

#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"

namespace platform {

namespace {

// The setting lies within its range, which lies within a cap's; its
// default is the settings' own (one place says what a cap is).
ByteCap fromSetting(const char* key) {
  return ByteCap(static_cast<unsigned long long>(Settings::shared().number(key)));
}

}  // namespace

ByteCap ByteCap::answers() {
  return fromSetting(setting::kMaxAnswerBytes);
}

ByteCap ByteCap::pages() {
  return fromSetting(setting::kMaxPageBytes);
}

ByteCap ByteCap::pictures() {
  return fromSetting(setting::kMaxPictureBytes);
}

ByteCap ByteCap::documents() {
  return fromSetting(setting::kMaxDocumentBytes);
}

ByteCap ByteCap::downloads() {
  return fromSetting(setting::kMaxDownloadBytes);
}

}  // namespace platform
