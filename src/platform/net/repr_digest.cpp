/*
 * Reads the SHA-256 digest out of Repr-Digest headers and writes such a header value. The headers
 * of an answer are joined into one list, which is then walked member by member, so the last
 * sha-256 member wins even across headers. A malformed one yields an empty string rather than no
 * value, so that a caller comparing digests fails instead of skipping the check.
 */
#include "platform/net/repr_digest.h"

#include <cctype>

#include "platform/foundation/base64.h"

namespace platform {

namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only `key` is lowered, so `name` must be given in lower case.
bool isKey(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(key[i])) != name[i]) return false;
  return true;
}

}  // namespace

std::optional<std::string> sha256OfReprDigest(std::string_view value) {
  std::optional<std::string> found;
  // Members are separated by commas, which Base64 never holds; the last
  // member of a name is its value.
  while (!value.empty()) {
    const size_t comma = value.find(',');
    std::string_view member = trimBlanks(value.substr(0, comma));
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    const size_t eq = member.find('=');
    if (eq == std::string_view::npos || !isKey(trimBlanks(member.substr(0, eq)), "sha-256"))
      continue;
    std::string_view digest = trimBlanks(member.substr(eq + 1));
    // Parameters after the byte sequence say nothing of the bytes.
    if (const size_t semicolon = digest.find(';'); semicolon != std::string_view::npos)
      digest = trimBlanks(digest.substr(0, semicolon));
    // Set before decoding, so a malformed member also replaces a good one before it.
    found = std::string();
    // A lone ":" is both front and back; without the size check the length below would wrap
    // around.
    if (digest.size() < 2 || digest.front() != ':' || digest.back() != ':') continue;
    auto bytes = base64Decode(digest.substr(1, digest.size() - 2));
    if (bytes && bytes->size() == kSha256Bytes) found = std::move(*bytes);
  }
  return found;
}

std::optional<std::string> givenSha256(const HttpResponse& answer) {
  std::string joined;
  bool any = false;
  for (const auto& [name, value] : answer.headers) {
    if (!isKey(name, "repr-digest")) continue;
    // A flag rather than joined.empty(), as a header with an empty value still counts.
    if (any) joined += ',';
    joined += value;
    any = true;
  }
  if (!any) return std::nullopt;
  return sha256OfReprDigest(joined);
}

std::string reprDigestValue(std::string_view sha256) {
  return "sha-256=:" + base64Encode(sha256) + ":";
}

}  // namespace platform
