#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What a server answered: status, headers in the order received, and the
// body bytes (empty for a file download, whose bytes went to the file).
struct HttpResponse {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // A header's value by case-insensitive name (the last one received).
  std::optional<std::string> header(std::string_view name) const;
  std::string contentType() const;
  // The "charset" parameter of the content type, or "" when it names none.
  std::string charset() const;
  // The announced Content-Length, or -1 when none was announced.
  int64_t contentLength() const;
  // The body as UTF-8 text read in the content type's character set
  // (Latin-1 when it names none); no value when the bytes do not fit it.
  std::optional<std::string> text() const;
};

// The "charset" parameter of a content-type value ("" when absent).
std::string charsetOfContentType(std::string_view contentType);

}  // namespace platform
