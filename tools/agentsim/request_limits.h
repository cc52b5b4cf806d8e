#pragma once

#include <httplib.h>

#include <cstddef>
#include <optional>

namespace agentsim {

// What one request may send: the body as it arrives and the request body it
// inflates to. The envelope carries its own compression, so a request body
// in a transfer encoding of HTTP (Content-Encoding) is refused.
inline constexpr size_t kMaxBodyBytes = size_t{4} << 20;
inline constexpr size_t kMaxInflatedBytes = size_t{4} << 20;
// Byte ranges a request may ask for once overlapping and adjacent ones are
// merged; more are answered 416.
inline constexpr size_t kMaxRanges = 4;

// The ranges merged (sorted, overlapping and adjacent ones joined, suffix
// ranges kept apart); no value when more than kMaxRanges remain.
std::optional<httplib::Ranges> mergedRanges(const httplib::Ranges& ranges);

// Runs before a request's body is read: refuses a body that is too large
// (413), compressed (415) or of unknown length (411), and a Range that asks
// for too many parts (416); merges the parts of a Range it serves.
httplib::Server::HandlerResponse screenRequest(const httplib::Request& req, httplib::Response& res);

}  // namespace agentsim
