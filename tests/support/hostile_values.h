#pragma once

// Values a hostile peer or a careless user sends: huge, deep and wide JSON
// texts that the log, the codec and both ends of the envelope must refuse or
// carry without crashing.

#include <string>
#include <vector>

namespace testenv {

struct HostileText {
  const char* name;
  std::string text;
};

// Text nested `depth` levels deep in arrays: "[[[...]]]".
// The unit `count` times (by doubling: quick under the sanitizers too).
inline std::string repeated(const std::string& unit, size_t count) {
  std::string out = unit;
  out.reserve(unit.size() * count);
  while (out.size() * 2 <= unit.size() * count) out += out;
  out.append(out, 0, unit.size() * count - out.size());
  return out;
}

inline std::string nestedArrays(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// An object whose member `name` holds a text of `size` characters.
inline std::string objectWithLongValue(const std::string& name, size_t size, char fill = 'x') {
  return "{\"code\":200,\"" + name + "\":\"" + std::string(size, fill) + "\"}";
}

// JSON objects (as text) that are well-formed but hostile in size or shape.
inline std::vector<HostileText> hostileJsonObjects() {
  std::string manyMembers = "{\"code\":200";
  for (int i = 0; i < 100000; ++i)
    manyMembers += ",\"m" + std::to_string(i) + "\":\"password" + std::to_string(i) + "\"";
  manyMembers += "}";
  return {
      {"MegabyteMessage", objectWithLongValue("message", 1 << 20)},
      {"MegabytePassword", objectWithLongValue("password", 1 << 20)},
      {"LongKey", "{\"code\":200,\"" + std::string(100000, 'k') + "\":\"v\"}"},
      {"ManyMembers", manyMembers},
      {"EscapesInLongValue", objectWithLongValue("message", 1 << 18, '\\')},
  };
}

// Texts nested deeper than the limit of 128 levels.
inline std::vector<HostileText> tooDeepJsonTexts() {
  return {
      {"Arrays100000", "{\"code\":200,\"list\":" + nestedArrays(100000) + "}"},
      {"Objects200",
       [] {
         std::string t = "{\"code\":200,\"a\":";
         for (int i = 0; i < 200; ++i) t += "{\"a\":";
         t += "1";
         t += std::string(201, '}');
         return t;
       }()},
      {"Unclosed100000", "{\"code\":200,\"list\":" + std::string(100000, '[')},
  };
}

}  // namespace testenv
