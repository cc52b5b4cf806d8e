#include "request_limits.h"

#include <algorithm>

namespace agentsim {

namespace {

using Handled = httplib::Server::HandlerResponse;

Handled refuse(httplib::Response& res, int status, const char* reason) {
  res.status = status;
  res.set_header("Connection", "close");
  res.set_content(reason, "text/plain; charset=utf-8");
  return Handled::Handled;
}

}  // namespace

std::optional<httplib::Ranges> mergedRanges(const httplib::Ranges& ranges) {
  // Absolute ranges (first byte known) with -1 as an open end, and the
  // longest suffix ("-n"), which covers every shorter one.
  httplib::Ranges absolute;
  ssize_t suffix = -1;
  for (const auto& [first, last] : ranges) {
    if (first < 0)
      suffix = std::max(suffix, last);
    else
      absolute.emplace_back(first, last);
  }
  std::sort(absolute.begin(), absolute.end());
  httplib::Ranges merged;
  for (const auto& range : absolute) {
    if (!merged.empty()) {
      auto& back = merged.back();
      if (back.second < 0) continue;  // an open end covers the rest
      if (range.first <= back.second + 1) {
        back.second = range.second < 0 ? -1 : std::max(back.second, range.second);
        continue;
      }
    }
    merged.push_back(range);
  }
  if (suffix >= 0) merged.emplace_back(-1, suffix);
  if (merged.size() > kMaxRanges) return std::nullopt;
  return merged;
}

Handled screenRequest(const httplib::Request& req, httplib::Response& res) {
  if (req.has_header("Content-Encoding")) return refuse(res, 415, "compressed bodies refused");
  const bool chunked =
      req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
  if (req.method == "POST" || req.method == "PUT") {
    if (chunked || !req.has_header("Content-Length"))
      return refuse(res, 411, "a body needs its Content-Length");
    const auto length = req.get_header_value<uint64_t>("Content-Length");
    if (length > kMaxBodyBytes) return refuse(res, 413, "body too large");
  }
  if (!req.ranges.empty()) {
    auto merged = mergedRanges(req.ranges);
    if (!merged) return refuse(res, 416, "too many ranges");
    // The library serves the ranges of the request: only the merged ones.
    const_cast<httplib::Request&>(req).ranges = std::move(*merged);
  }
  return Handled::Unhandled;
}

}  // namespace agentsim
