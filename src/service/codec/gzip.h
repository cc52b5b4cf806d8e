#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Deflate in the gzip wrapper (window bits 31, default level, memory level 8,
// default strategy, one finishing call). Empty input gives no value.
std::optional<std::string> gzipCompress(std::string_view bytes);

// Inflate with automatic gzip or zlib header detection. Only a stream that
// reaches its end counts: truncated or corrupt input gives no value, and so
// does an output larger than maxOutput (*tooLarge, when given, then says
// so). Empty input is passed through.
inline constexpr size_t kMaxInflatedSize = size_t{64} << 20;
std::optional<std::string> inflateAuto(std::string_view bytes, size_t maxOutput = kMaxInflatedSize,
                                       bool* tooLarge = nullptr);

}  // namespace service
