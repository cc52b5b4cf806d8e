#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// One direction between two character sets, strict: it stops at the first
// byte sequence the source does not allow and at the first character the
// target cannot hold, instead of substituting. Reusable, by one thread at a
// time.
class CharsetConversion {
 public:
  virtual ~CharsetConversion() = default;
  // Appends the bytes, converted, to out; false (out as it was) on invalid
  // or unmappable input.
  virtual bool append(std::string_view bytes, std::string& out) = 0;
};

// The character set converters of the charset plug-in (ICU's common library
// and its data, which the first screen does not need). The plug-in
// "agent_charset" returns it from its entry agentCharset().
class CharsetEngine {
 public:
  virtual ~CharsetEngine() = default;
  // Null when either name (ICU's names and aliases) is unknown.
  virtual std::unique_ptr<CharsetConversion> open(const char* to, const char* from) = 0;
};

inline constexpr const char* kCharsetPlugin = "agent_charset";
inline constexpr const char* kCharsetEntry = "agentCharset";

// A conversion from the plug-in; null without it (its loading is logged) or
// for an unknown name.
std::unique_ptr<CharsetConversion> openConversion(const char* to, const char* from);

}  // namespace platform
