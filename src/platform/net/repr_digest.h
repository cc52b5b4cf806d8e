#pragma once

// The digest a server gives of the whole file it answers with, in the
// Repr-Digest header: a dictionary of algorithms and their digests as Base64
// between colons ("sha-256=:X48E9q...=:"). Only SHA-256 is read; the digest
// is the same for a part (206) as for the whole, since it is that of the
// whole file.

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_response.h"

namespace platform {

inline constexpr size_t kSha256Bytes = 32;

// The SHA-256 digest (32 bytes) the header value gives; no value when it
// names no SHA-256 digest; "" when it names one that is not 32 bytes of
// Base64 (which no file matches).
std::optional<std::string> sha256OfReprDigest(std::string_view value);
// The same of an answer's Repr-Digest headers (several are one list).
std::optional<std::string> givenSha256(const HttpResponse& answer);

// The header value that gives the SHA-256 digest (32 bytes) of a file.
std::string reprDigestValue(std::string_view sha256);

}  // namespace platform
