#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// The same inflate a piece at a time, so that what it makes is read as it
// comes and never need be held whole: a stream that would inflate past
// maxOutput stops there (tooLarge), having made no more than maxOutput
// bytes and one piece.
class Inflater {
 public:
  Inflater(std::string_view bytes, size_t maxOutput);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Appends at most `most` further bytes to out: false once nothing more
  // comes (the stream's end, or it failed: complete() tells).
  bool next(std::string& out, size_t most);
  // Whether the stream reached its end whole, within maxOutput.
  bool complete() const { return state_ == State::kComplete; }
  bool tooLarge() const { return state_ == State::kTooLarge; }

 private:
  enum class State { kRunning, kComplete, kTooLarge, kFailed };
  struct Stream;
  std::unique_ptr<Stream> stream_;
  size_t maxOutput_;
  State state_ = State::kRunning;
};

// The bytes every inflate of the calling thread has made so far (the work
// a packed answer costs, whatever becomes of it).
uint64_t inflatedOnThisThread();

}  // namespace service
