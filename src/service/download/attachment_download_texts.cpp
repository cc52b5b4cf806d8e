/*
 * Turns raw progress, speed and size figures into the short texts of a row; the bar and the
 * percentage both start from one clamped value, and nothing here keeps state.
 */
#include "service/download/attachment_download_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/net/http_request.h"

namespace {

template <class... Args>
std::string format(const char* pattern, Args... args) {
  char text[64];
  // snprintf cuts a text longer than 63 characters and still ends it with a NUL.
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

}  // namespace

std::optional<float> attachmentBarProgress(double progress) {
  // NaN has to leave first, since std::clamp would pass it through.
  if (std::isnan(progress)) return std::nullopt;
  return std::clamp(static_cast<float>(progress), 0.0f, 1.0f);
}

std::string attachmentPercentageText(double progress) {
  const auto bar = attachmentBarProgress(progress);
  if (!bar) return "0%";
  // "%.f" rounds, so 0.996 already reads "100%" before the end.
  return format("%.f%%", static_cast<double>(*bar) * 100);
}

std::string attachmentSpeedText(double bytesPerSecond) {
  // With 0.0 as first argument, std::max turns a NaN rate into 0 as well as a negative one.
  const double kilobytes = std::max(0.0, bytesPerSecond) / 1024;
  if (kilobytes <= 0) return "0KB/s";
  // A slow rate keeps its tenths, and one under a tenth reads as one: a
  // download that moves never reads "0KB/s".
  if (kilobytes < 10) return format("%.1fKB/s", std::max(0.1, std::floor(kilobytes * 10) / 10));
  return format("%luKB/s", static_cast<unsigned long>(kilobytes));
}

std::string attachmentCurrentSpeedText() {
  return attachmentSpeedText(platform::HttpRequest::averageBandwidthUsedPerSecond());
}

std::string attachmentSizeText(double bytes) {
  const float megabytes = static_cast<float>(bytes) * 0.0009765625f * 0.0009765625f;
  return format("%.2fM", static_cast<double>(megabytes));
}

std::string attachmentSizeRecordText(int64_t bytes) {
  return format("%f", static_cast<double>(bytes));
}
