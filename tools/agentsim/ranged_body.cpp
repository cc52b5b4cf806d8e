#include "ranged_body.h"

#include <algorithm>
#include <utility>

namespace agentsim {

namespace {

using Part = std::pair<uint64_t, uint64_t>;  // first and last byte

// The asked ranges as parts of a file of `size` bytes: cut at its end,
// sorted, those that overlap or touch joined; a range that starts at or
// past the end, or asks for no byte, is none.
std::vector<Part> partsOf(const httplib::Ranges& ranges, uint64_t size) {
  std::vector<Part> parts;
  for (const auto& [first, last] : ranges) {
    if (size == 0) break;
    if (first < 0) {
      // The last `last` bytes.
      if (last <= 0) continue;
      const auto count = static_cast<uint64_t>(last);
      parts.emplace_back(count >= size ? 0 : size - count, size - 1);
      continue;
    }
    const auto begin = static_cast<uint64_t>(first);
    if (begin >= size || (last >= 0 && last < first)) continue;
    const uint64_t end = last < 0 ? size - 1 : std::min(static_cast<uint64_t>(last), size - 1);
    parts.emplace_back(begin, end);
  }
  std::sort(parts.begin(), parts.end());
  std::vector<Part> joined;
  for (const auto& part : parts) {
    if (!joined.empty() && part.first <= joined.back().second + 1)
      joined.back().second = std::max(joined.back().second, part.second);
    else
      joined.push_back(part);
  }
  return joined;
}

std::string rangeText(const Part& part, uint64_t size) {
  return "bytes " + std::to_string(part.first) + "-" + std::to_string(part.second) + "/" +
         std::to_string(size);
}

}  // namespace

RangedBody::RangedBody(const httplib::Ranges& ranges, std::shared_ptr<const ServedFile> file,
                       const std::string& contentType)
    : file_(std::move(file)), contentType_(contentType) {
  const uint64_t size = file_->size();
  const auto parts = partsOf(ranges, size);
  if (ranges.empty()) {
    stretches_.push_back({.text = {}, .length = size});
  } else if (parts.empty()) {
    status_ = 416;
    contentRange_ = "bytes */" + std::to_string(size);
  } else if (parts.size() == 1) {
    status_ = 206;
    contentRange_ = rangeText(parts[0], size);
    stretches_.push_back(
        {.text = {}, .fileOffset = parts[0].first, .length = parts[0].second - parts[0].first + 1});
  } else {
    status_ = 206;
    // The boundary is the file's tag (hexadecimal digits), which its bytes
    // may hold, so a prefix they are unlikely to hold goes with it.
    std::string tag = file_->entityTag();
    tag.erase(std::remove(tag.begin(), tag.end(), '"'), tag.end());
    const std::string boundary = "agentsim-byteranges-" + tag;
    contentType_ = "multipart/byteranges; boundary=" + boundary;
    for (size_t i = 0; i < parts.size(); ++i) {
      stretches_.push_back({.text = std::string(i == 0 ? "" : "\r\n") + "--" + boundary +
                                    "\r\nContent-Type: " + contentType + "\r\nContent-Range: " +
                                    rangeText(parts[i], size) + "\r\n\r\n"});
      stretches_.push_back({.text = {},
                            .fileOffset = parts[i].first,
                            .length = parts[i].second - parts[i].first + 1});
    }
    stretches_.push_back({.text = "\r\n--" + boundary + "--\r\n"});
  }
  for (const auto& stretch : stretches_)
    size_ += stretch.text.empty() ? stretch.length : stretch.text.size();
}

bool RangedBody::write(uint64_t offset, uint64_t length, httplib::DataSink& sink,
                       uint64_t spoilAt) const {
  if (offset > size_ || length > size_ - offset) return false;
  uint64_t start = 0;  // where the stretch starts in the body
  for (const auto& stretch : stretches_) {
    if (length == 0) break;
    const uint64_t stretchLength = stretch.text.empty() ? stretch.length : stretch.text.size();
    if (offset < start + stretchLength) {
      const uint64_t within = offset - start;
      const uint64_t count = std::min(length, stretchLength - within);
      const bool written =
          stretch.text.empty()
              ? file_->write(stretch.fileOffset + within, count, sink, spoilAt)
              : sink.write(stretch.text.data() + within, static_cast<size_t>(count));
      if (!written) return false;
      offset += count;
      length -= count;
    }
    start += stretchLength;
  }
  return length == 0;
}

}  // namespace agentsim
