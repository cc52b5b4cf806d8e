#include "service/codec/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace service {

namespace {

thread_local uint64_t gInflated = 0;

}  // namespace

uint64_t inflatedOnThisThread() {
  return gInflated;
}

std::optional<std::string> gzipCompress(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > UINT_MAX / 2) return std::nullopt;
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  const size_t produced = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(produced);
  return out;
}

std::optional<std::string> inflateAuto(std::string_view bytes, size_t maxOutput, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  if (bytes.empty()) return std::string();
  if (bytes.size() > UINT_MAX / 2) return std::nullopt;
  z_stream zs{};
  if (inflateInit2(&zs, 47) != Z_OK) return std::nullopt;
  // Starts at one and a half times the input, or at the length a gzip
  // trailer announces, and grows by at least half the input (by half of what
  // it has, for large answers).
  const size_t half = bytes.size() / 2 + 1;
  size_t initial = bytes.size() + half;
  if (bytes.size() > 18 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
      static_cast<unsigned char>(bytes[1]) == 0x8b) {
    const auto* tail = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 4);
    const size_t announced =
        size_t{tail[0]} | size_t{tail[1]} << 8 | size_t{tail[2]} << 16 | size_t{tail[3]} << 24;
    // Deflate shrinks by at most about 1032 to 1: a larger claim is not believed.
    initial = std::max(initial, std::min(announced + 1, bytes.size() * 1032));
  }
  std::string out(std::max<size_t>(std::min(initial, maxOutput), 1), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  int rc = Z_OK;
  for (;;) {
    if (zs.total_out >= out.size()) {
      if (out.size() >= maxOutput) {
        rc = Z_MEM_ERROR;
        if (tooLarge) *tooLarge = true;
        break;
      }
      out.resize(std::min(out.size() + std::max(half, out.size() / 2), maxOutput));
    }
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + zs.total_out);
    zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - zs.total_out, UINT_MAX));
    rc = inflate(&zs, Z_SYNC_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) break;                             // corrupt data or a dictionary request
    if (zs.avail_in == 0 && zs.avail_out != 0) break;  // input ran out before the end
  }
  const size_t produced = zs.total_out;
  gInflated += produced;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(produced);
  return out;
}

struct Inflater::Stream {
  z_stream zs{};
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&zs);
  }
};

Inflater::Inflater(std::string_view bytes, size_t maxOutput)
    : stream_(std::make_unique<Stream>()), maxOutput_(maxOutput) {
  if (bytes.empty()) {
    state_ = State::kComplete;
    return;
  }
  if (bytes.size() > UINT_MAX / 2 || inflateInit2(&stream_->zs, 47) != Z_OK) {
    state_ = State::kFailed;
    return;
  }
  stream_->open = true;
  stream_->zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream_->zs.avail_in = static_cast<uInt>(bytes.size());
}

Inflater::~Inflater() = default;

bool Inflater::next(std::string& out, size_t most) {
  if (state_ != State::kRunning || most == 0) return false;
  z_stream& zs = stream_->zs;
  // One byte past the bound tells a stream that goes on from one that ends there.
  const size_t room = std::min<size_t>({most, maxOutput_ + 1 - zs.total_out, UINT_MAX});
  const size_t before = out.size();
  out.resize(before + room);
  zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
  zs.avail_out = static_cast<uInt>(room);
  const int rc = inflate(&zs, Z_SYNC_FLUSH);
  const size_t made = room - zs.avail_out;
  out.resize(before + made);
  gInflated += made;
  if (zs.total_out > maxOutput_) {
    state_ = State::kTooLarge;
    out.resize(before);  // past the bound: none of it is text of the answer
    return false;
  }
  if (rc == Z_STREAM_END) {
    state_ = State::kComplete;
    return made > 0;
  }
  // Corrupt data, a dictionary request, or input that ran out before the end.
  if (rc != Z_OK || (zs.avail_in == 0 && zs.avail_out != 0)) {
    state_ = State::kFailed;
    return false;
  }
  return true;
}

}  // namespace service
