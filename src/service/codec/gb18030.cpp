#include "service/codec/gb18030.h"

#include <memory>
#include <vector>

#include "platform/foundation/charset_engine.h"
#include "platform/foundation/text_encoding.h"

namespace service {

namespace {

using platform::CharsetConversion;

// Each thread keeps its own pair (a conversion is used by one thread at a
// time), opened at its first envelope.
struct Conversions {
  std::unique_ptr<CharsetConversion> toGb = platform::openConversion("GB18030", "UTF-8");
  std::unique_ptr<CharsetConversion> fromGb = platform::openConversion("UTF-8", "GB18030");
};

Conversions& conversions() {
  thread_local Conversions c;
  return c;
}

// Converts one run completely, appending to out; false on invalid input.
bool convertRun(CharsetConversion* conversion, std::string_view run, std::string& out) {
  return conversion && conversion->append(run, out);
}

// The text as ASCII runs (copied) and other runs (converted). All other runs
// are converted in one call, joined by a control character that both
// encodings keep as one byte and never use inside a multi-byte character.
constexpr char kJoint = '\x01';

// checkUtf8: the input must be valid UTF-8 (ASCII always is, so the other
// runs are checked).
template <class NextRunEnd>
std::optional<std::string> convertMixed(std::string_view in, CharsetConversion* conversion,
                                        bool checkUtf8, NextRunEnd runEnd) {
  if (in.find(kJoint) != std::string_view::npos) {
    std::string whole;
    if (checkUtf8 && !platform::isValidUtf8(in)) return std::nullopt;
    if (!convertRun(conversion, in, whole)) return std::nullopt;
    return whole;
  }
  struct Run {
    size_t begin, end;
    bool ascii;
  };
  std::vector<Run> runs;
  std::string joined;
  for (size_t i = 0; i < in.size();) {
    const bool ascii = static_cast<unsigned char>(in[i]) < 0x80;
    size_t end = i;
    if (ascii) {
      while (end < in.size() && static_cast<unsigned char>(in[end]) < 0x80) ++end;
    } else {
      end = runEnd(in, i);
      if (!joined.empty()) joined += kJoint;
      joined.append(in.substr(i, end - i));
    }
    runs.push_back({i, end, ascii});
    i = end;
  }
  if (checkUtf8 && !platform::isValidUtf8(joined)) return std::nullopt;
  std::string converted;
  if (!joined.empty() && !convertRun(conversion, joined, converted)) return std::nullopt;
  std::string out;
  out.reserve(in.size() + converted.size());
  size_t next = 0;
  for (const auto& run : runs) {
    if (run.ascii) {
      out.append(in.substr(run.begin, run.end - run.begin));
      continue;
    }
    if (next > converted.size()) return std::nullopt;
    size_t joint = converted.find(kJoint, next);
    if (joint == std::string::npos) joint = converted.size();
    out.append(converted, next, joint - next);
    next = joint + 1;
  }
  return out;
}

}  // namespace

std::optional<std::string> envelopeToGb18030(std::string_view utf8) {
  // Every byte of a multi-byte UTF-8 character is 0x80 or above.
  return convertMixed(utf8, conversions().toGb.get(), true, [](std::string_view s, size_t i) {
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x80) ++i;
    return i;
  });
}

std::optional<std::string> envelopeFromGb18030(std::string_view bytes) {
  // Whole multi-byte characters: a lead byte, then one trail byte (which may
  // look like ASCII) or, when a digit follows the lead, three more bytes.
  return convertMixed(bytes, conversions().fromGb.get(), false, [](std::string_view s, size_t i) {
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x80) {
      const bool fourBytes = i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9';
      i = std::min(s.size(), i + (fourBytes ? 4 : 2));
    }
    return i;
  });
}

}  // namespace service
