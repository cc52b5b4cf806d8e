#include "service/codec/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace service {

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

std::optional<std::string> inflateAuto(std::string_view bytes, size_t maxOutput) {
  if (bytes.empty()) return std::string();
  if (bytes.size() > UINT_MAX / 2) return std::nullopt;
  z_stream zs{};
  if (inflateInit2(&zs, 47) != Z_OK) return std::nullopt;
  // Starts at one and a half times the input and grows by half the input.
  const size_t half = bytes.size() / 2 + 1;
  std::string out(bytes.size() + half, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  int rc = Z_OK;
  for (;;) {
    if (zs.total_out >= out.size()) {
      if (out.size() >= maxOutput) {
        rc = Z_MEM_ERROR;
        break;
      }
      out.resize(std::min(out.size() + half, maxOutput));
    }
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + zs.total_out);
    zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - zs.total_out, UINT_MAX));
    rc = inflate(&zs, Z_SYNC_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) break;                             // corrupt data or a dictionary request
    if (zs.avail_in == 0 && zs.avail_out != 0) break;  // input ran out before the end
  }
  const size_t produced = zs.total_out;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace service
