#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/json_depth.h"

// The JSON of an answer, read with bounds on what it may build, and the
// bounded head of an answer that goes into the log.
//
// Text of a few megabytes can hold millions of empty objects or arrays,
// each of which costs a parsed value tens of bytes more than its text:
// unbounded, 15 MB of "{}," became nearly a gigabyte. The values held at
// once are bounded (kMaxValues): those of the answer, and of the one
// element of a streamed list being read; a streamed list's elements are
// bounded by their count.
namespace answerjson {

inline constexpr size_t kMaxValues = size_t{1} << 18;  // 262,144
inline constexpr int kMaxDepth = platform::kMaxJsonDepth;

// A list of an answer read as it is parsed (a customer book of 100,000
// names), so that it is never held whole as parsed values: the array under
// `key` in the top-level object is left out of the value, and each of its
// elements is handed to `element` once parsed, then goes. Its values count
// against the bounds as kept ones do. `element` returning false stops the
// parse (no value). Under the key, a value that is no array is kept as any
// other member.
struct StreamedList {
  std::string key;
  std::function<bool(nlohmann::json& element)> element;
  // The elements it may have: one more stops the parse as too many values do.
  size_t maxElements = SIZE_MAX;
};

// Text that comes a piece at a time (an answer as it is inflated).
class TextSource {
 public:
  virtual ~TextSource() = default;
  // Appends the next piece to out: false once no more comes.
  virtual bool next(std::string& out) = 0;
};

// What a parse met on its way.
struct ParseNotes {
  bool tooMany = false;      // it stopped at a value past maxValues, or an element past maxElements
  size_t mendedEscapes = 0;  // invalid escapes read as U+FFFD
  size_t cutContainers = 0;  // objects and arrays past maxDepth read as null
  bool stopped = false;      // the streamed list's `element` stopped it
};

// Parses the text, stopping (no value) at the first value held past maxValues
// and for text that is not JSON (cut short, say). One bad value does not
// cost the rest, as a browser reads such text: an invalid escape inside a
// text (a lone surrogate "\ud800" or "\udc00", "\x", "\u12") reads as
// U+FFFD, and an object or array past maxDepth levels reads as null, what
// it holds skipped. A text with such an escape is mended as the parser
// reads it, a byte at a time, copying nothing; one without is parsed as it
// is, after a look at its backslashes. Memory stays within the text plus a bounded cost per
// value (for a streamed list, per value of one element); no recursion.
std::optional<nlohmann::json> parseBounded(std::string_view text, size_t maxValues = kMaxValues,
                                           int maxDepth = kMaxDepth, ParseNotes* notes = nullptr,
                                           const StreamedList* list = nullptr);

// The same for text that comes a piece at a time: it is read as it comes,
// with no more than a few bytes of it held beyond the piece being read, and
// a parse that stops stops the reading too.
std::optional<nlohmann::json> parseBounded(TextSource& text, size_t maxValues = kMaxValues,
                                           int maxDepth = kMaxDepth, ParseNotes* notes = nullptr,
                                           const StreamedList* list = nullptr);

// What the log shows of a value: its first values, masked as the log masks
// (platform::redactJson), written compactly and cut to at most maxBytes
// (on a character boundary), "…" marking the cut, and the values left out
// too where masked texts made the head shorter. Copies no more than the
// head it shows.
inline constexpr size_t kLogHeadBytes = 4096;
std::string logHead(const nlohmann::json& value, size_t maxBytes = kLogHeadBytes);

}  // namespace answerjson
