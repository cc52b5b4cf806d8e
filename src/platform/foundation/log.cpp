#include "log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/foundation/json_depth.h"
#include "platform/foundation/log_output.h"
#include "platform/foundation/personal_members.h"
#include "platform/foundation/personal_numbers.h"
#include "platform/foundation/text_pieces.h"

namespace platform {

namespace {

constexpr const char* kMask = "******";

std::mutex gMutex;
std::function<void(const std::string&)> gSink;
std::set<std::string> gSecrets;

bool silenced() {
  const char* env = std::getenv("AGENT_LOG");
  return env && std::string_view(env) == "0";
}

}  // namespace

bool isSecretMemberName(std::string_view name) {
  const std::string n = asciiLower(name);
  return n.find("password") != std::string::npos || n.find("passwd") != std::string::npos ||
         n == "pwd" || n == "key" || n == "devicekey" || n == "sessionkey" || n == "apptoken" ||
         n == "token" || n == "usertoken" || n == "verifycode" || n == "ignorecode" ||
         n == "bankaccount" || n == "devicetoken" || n == "devicetoken2" || n == "pushdevicetoken";
}

void registerSecret(const std::string& value) {
  if (value.size() < 2) return;  // masking one character would garble every line
  std::lock_guard lock(gMutex);
  gSecrets.insert(value);
}

void forgetSecrets() {
  std::lock_guard lock(gMutex);
  gSecrets.clear();
}

namespace {

// Member names may hold digits ("deviceToken2").
bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

size_t skipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

// The end of the string value that starts after the opening quote at
// `begin`: the position of its closing quote, or the end of the text when it
// has none.
size_t endOfValue(std::string_view text, size_t begin) {
  for (size_t i = begin; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i;
    }
  }
  return text.size();
}

// The end of a bare value (a number, true, false) that starts at `begin`.
size_t endOfBareValue(std::string_view text, size_t begin) {
  size_t i = begin;
  while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' &&
         !std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  return i;
}

// What a member's value is replaced by in the log; no value when it stays.
// `inProduct`: the member's object describes a product (its "name" is the
// product's).
std::optional<std::string> maskedMember(std::string_view name, std::string_view value,
                                        Redaction redaction, bool inProduct) {
  if (isSecretMemberName(name)) return kMask;
  if (redaction == Redaction::kSecretsOnly) return std::nullopt;
  if (inProduct && isNameMember(name)) return std::nullopt;
  switch (personalMemberKind(name)) {
    case PersonalMember::kNone:
      return std::nullopt;
    case PersonalMember::kText:
      return kMask;
    case PersonalMember::kNumber:
      // A number already shown by its ends (a JSON value masked before its
      // line was) stays so.
      if (value.find("****") != std::string_view::npos) return std::nullopt;
      return maskedPersonalNumber(value).value_or(kMask);
  }
  return std::nullopt;
}

// The positions (of their opening quotes) of the "name" members whose
// objects describe a product, in order: one pass over the text that follows
// its objects' nesting (a text cut short leaves its open objects running to
// its end).
std::vector<size_t> productNamePositions(std::string_view text) {
  std::vector<size_t> found;
  if (text.find('{') == std::string_view::npos) return found;
  struct Object {
    bool product = false;
    std::vector<size_t> names;
  };
  std::vector<Object> open;
  auto close = [&found](Object& object) {
    if (object.product) found.insert(found.end(), object.names.begin(), object.names.end());
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{') {
      open.emplace_back();
    } else if (c == '}') {
      if (!open.empty()) {
        close(open.back());
        open.pop_back();
      }
    } else if (c == '"') {
      const size_t end = endOfValue(text, i + 1);
      if (!open.empty()) {
        const size_t colon = skipBlanks(text, end + 1);
        if (end < text.size() && colon < text.size() && text[colon] == ':') {
          const auto key = text.substr(i + 1, end - i - 1);
          if (isNameMember(key)) open.back().names.push_back(i);
          if (isProductMember(key)) open.back().product = true;
        }
      }
      i = end + 1;
      continue;
    }
    ++i;
  }
  while (!open.empty()) {
    close(open.back());
    open.pop_back();
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Masks the values of secret members, and of members that hold a person's
// data (a product's "name" stays): a plain scan for `"name" : "value"` or `"name" : 123` (one pass,
// constant stack; a value without its closing quote runs to the end of the
// text).
std::string maskMembers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  const std::vector<size_t> productNames = productNamePositions(text);
  size_t i = text.find('"');
  while (i != std::string_view::npos) {
    size_t nameEnd = i + 1;
    while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
    if (nameEnd >= text.size() || text[nameEnd] != '"') {
      i = text.find('"', nameEnd);
      continue;
    }
    size_t colon = skipBlanks(text, nameEnd + 1);
    if (colon >= text.size() || text[colon] != ':') {
      i = nameEnd;  // the closing quote may open the next member
      continue;
    }
    const size_t start = skipBlanks(text, colon + 1);
    const bool quoted = start < text.size() && text[start] == '"';
    const bool bare = start < text.size() && !quoted && text[start] != '{' && text[start] != '[';
    if (!quoted && !bare) {
      i = text.find('"', nameEnd + 1);
      continue;
    }
    const size_t valueStart = quoted ? start + 1 : start;
    const size_t valueEnd = quoted ? endOfValue(text, valueStart) : endOfBareValue(text, start);
    const std::string_view value = text.substr(valueStart, valueEnd - valueStart);
    const bool null = !quoted && value == "null";
    const auto name = text.substr(i + 1, nameEnd - i - 1);
    const bool inProduct = std::binary_search(productNames.begin(), productNames.end(), i);
    if (auto mask = null ? std::nullopt
                         : maskedMember(name, value, Redaction::kSecretsAndPersonal, inProduct)) {
      out.append(text.substr(copied, valueStart - copied));
      out += *mask;
      copied = valueEnd;
    }
    if (!quoted) {
      i = text.find('"', valueEnd);
      continue;
    }
    i = valueEnd < text.size() ? text.find('"', valueEnd + 1) : std::string_view::npos;
  }
  out.append(text.substr(copied));
  return out;
}

std::string maskRegisteredSecrets(std::string text) {
  std::lock_guard lock(gMutex);
  for (const auto& secret : gSecrets) {
    size_t pos = text.find(secret);
    if (pos == std::string::npos) continue;
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    for (; pos != std::string::npos; pos = text.find(secret, copied)) {
      out.append(text, copied, pos - copied);
      out += kMask;
      copied = pos + secret.size();
    }
    out.append(text, copied);
    text = std::move(out);
  }
  return text;
}

// What nests deeper than kMaxJsonDepth is replaced by a marker.
nlohmann::json redactJsonWithin(const nlohmann::json& value, int depth, Redaction redaction) {
  if (!value.is_structured()) return value;
  if (depth >= kMaxJsonDepth) return "[nested too deep]";
  if (value.is_object()) {
    bool product = false;
    for (auto& [k, v] : value.items()) product = product || isProductMember(k);
    nlohmann::json out = nlohmann::json::object();
    for (auto& [k, v] : value.items()) {
      if (v.is_null() || v.is_structured()) {
        out[k] = redactJsonWithin(v, depth + 1, redaction);
        continue;
      }
      const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
      auto mask = maskedMember(k, text, redaction, product);
      out[k] = mask ? nlohmann::json(*mask) : v;
    }
    return out;
  }
  nlohmann::json out = nlohmann::json::array();
  for (const auto& v : value) out.push_back(redactJsonWithin(v, depth + 1, redaction));
  return out;
}

}  // namespace

std::string redactSecrets(std::string_view text) {
  return maskPersonalNumbers(maskRegisteredSecrets(maskMembers(text)));
}

nlohmann::json redactJson(const nlohmann::json& value, Redaction redaction) {
  return redactJsonWithin(value, 0, redaction);
}

bool logIsWritten() {
  {
    std::lock_guard lock(gMutex);
    if (gSink) return true;
  }
  return !silenced();
}

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(gMutex);
  gSink = std::move(sink);
}

void log(std::string_view line) {
  if (!logIsWritten()) return;  // nothing to mask when nothing is written
  // What lies far beyond the cut is never masked: a margin keeps a value that
  // straddles the cut whole while it is masked.
  constexpr size_t kMaskMargin = 4096;
  const size_t cutBefore = std::min(line.size(), kMaxLogLineBytes + kMaskMargin);
  const std::string safe =
      boundedLine(redactSecrets(line.substr(0, cutBefore)), line.size() - cutBefore);
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard lock(gMutex);
    sink = gSink;
  }
  if (sink) {
    sink(safe);
    return;
  }
  if (silenced()) return;
  std::lock_guard lock(gMutex);
  std::cerr << safe << '\n';
}

void log(std::string_view label, std::string_view value) {
  if (!logIsWritten()) return;
  std::string line(label);
  line += " ===== ";
  line += value;
  log(line);
}

}  // namespace platform
