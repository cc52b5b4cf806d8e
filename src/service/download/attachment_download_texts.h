#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The texts of a download row, shared by the download driver and the
// download manager that redraws its rows.

// The bar's value for a progress report: the progress held to 0.0 ... 1.0,
// or no value when the progress is not a number (no known length).
std::optional<float> attachmentBarProgress(double progress);
// "%.f" of the bar's progress times 100 followed by "%" ("37%"); "0%" when
// the progress is not a number.
std::string attachmentPercentageText(double progress);
// A speed in bytes per second as KB/s: whole ones from 10 ("12KB/s"),
// tenths below ("0.4KB/s", and "0.1KB/s" for less), "0KB/s" only for none.
std::string attachmentSpeedText(double bytesPerSecond);
// The same of the HTTP client's average over all its transfers.
std::string attachmentCurrentSpeedText();
// "%.2fM" of a size in bytes, in megabytes computed in single precision.
std::string attachmentSizeText(double bytes);
// The size as a record keeps it: "%f" of the bytes ("1048576.000000").
std::string attachmentSizeRecordText(int64_t bytes);
