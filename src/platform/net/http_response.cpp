/*
 * Answers questions about a received response from its stored headers and body, working each
 * answer out afresh and keeping nothing. Header lookups ignore letter case, and text() goes from
 * the content type through its charset parameter to the decoding of the body.
 */
#include "platform/net/http_response.h"

#include <cctype>
#include <cstdlib>

#include "platform/foundation/text_encoding.h"

namespace platform {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower() is undefined for negative values, which a plain char above 127 may have, hence the
    // casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

// Walks the parameters after each semicolon: "text/html; Charset="utf-8"" gives utf-8, without the
// quotes and with its letter case kept.
std::string charsetOfContentType(std::string_view contentType) {
  size_t start = contentType.find(';');
  while (start != std::string_view::npos) {
    const size_t end = contentType.find(';', start + 1);
    std::string_view param = contentType.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
    const size_t eq = param.find('=');
    if (eq != std::string_view::npos && sameLetters(trim(param.substr(0, eq)), "charset")) {
      std::string_view value = trim(param.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    start = end;
  }
  return {};
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  // Searches from the back, so a repeated header yields its last value.
  for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
    if (sameLetters(it->first, name)) return it->second;
  }
  return std::nullopt;
}

std::string HttpResponse::contentType() const {
  return header("Content-Type").value_or("");
}

std::string HttpResponse::charset() const {
  return charsetOfContentType(contentType());
}

int64_t HttpResponse::contentLength() const {
  auto value = header("Content-Length");
  if (!value || value->empty()) return -1;
  char* end = nullptr;
  const long long n = std::strtoll(value->c_str(), &end, 10);
  // Digits at the front are enough: "12abc" gives 12, while "abc" and "-5" give -1.
  if (end == value->c_str() || n < 0) return -1;
  return n;
}

std::optional<std::string> HttpResponse::text() const {
  return toUtf8(body, charset());
}

}  // namespace platform
