#include "platform/net/byte_cap.h"

#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"

namespace platform {

namespace {

// The setting lies within its range, which lies within a cap's.
ByteCap fromSetting(const char* key, size_t fallback) {
  return ByteCap(static_cast<unsigned long long>(
      Settings::shared().number(key, static_cast<double>(fallback))));
}

}  // namespace

ByteCap ByteCap::answers() {
  return fromSetting(setting::kMaxAnswerBytes, size_t{16} << 20);
}

ByteCap ByteCap::pages() {
  return fromSetting(setting::kMaxPageBytes, size_t{8} << 20);
}

ByteCap ByteCap::pictures() {
  return fromSetting(setting::kMaxPictureBytes, size_t{16} << 20);
}

ByteCap ByteCap::documents() {
  return fromSetting(setting::kMaxDocumentBytes, size_t{64} << 20);
}

ByteCap ByteCap::downloads() {
  return fromSetting(setting::kMaxDownloadBytes, size_t{512} << 20);
}

}  // namespace platform
