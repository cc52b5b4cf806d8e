#pragma once

// Settings that bound what the other side may make a request cost (defaults
// in settings.cpp).
namespace platform::setting {

// Seconds a POST may take as a whole, however steadily its data trickles.
inline constexpr const char* kRequestDeadline = "requestDeadline";
// Bytes an envelope answer may have; a larger one fails the request.
inline constexpr const char* kMaxAnswerBytes = "maxAnswerBytes";

}  // namespace platform::setting
