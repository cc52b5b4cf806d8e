#include "log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <regex>
#include <set>

namespace platform {

namespace {

constexpr const char* kMask = "******";

std::mutex gMutex;
std::function<void(const std::string&)> gSink;
std::set<std::string> gSecrets;

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool silenced() {
  const char* env = std::getenv("AGENT_LOG");
  return env && std::string_view(env) == "0";
}

}  // namespace

bool isSecretMemberName(std::string_view name) {
  const std::string n = lower(name);
  return n.find("password") != std::string::npos || n.find("passwd") != std::string::npos ||
         n == "pwd" || n == "key" || n == "devicekey" || n == "sessionkey" || n == "apptoken" ||
         n == "token" || n == "usertoken";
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

std::string redactSecrets(std::string_view text) {
  static const std::regex member(R"re("([A-Za-z_]*)"\s*:\s*"((?:[^"\\]|\\.)*)")re");
  std::string out;
  auto begin = std::cregex_iterator(text.data(), text.data() + text.size(), member);
  const char* last = text.data();
  for (auto it = begin; it != std::cregex_iterator(); ++it) {
    const auto& m = *it;
    if (!isSecretMemberName(m[1].str())) continue;
    out.append(last, m[2].first);
    out += kMask;
    last = m[2].second;
  }
  out.append(last, text.data() + text.size());
  std::lock_guard lock(gMutex);
  for (const auto& secret : gSecrets) {
    for (size_t pos = out.find(secret); pos != std::string::npos; pos = out.find(secret, pos)) {
      out.replace(pos, secret.size(), kMask);
      pos += std::char_traits<char>::length(kMask);
    }
  }
  return out;
}

nlohmann::json redactJson(const nlohmann::json& value) {
  if (value.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [k, v] : value.items())
      out[k] = (isSecretMemberName(k) && !v.is_null() && !v.is_structured()) ? nlohmann::json(kMask)
                                                                             : redactJson(v);
    return out;
  }
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : value) out.push_back(redactJson(v));
    return out;
  }
  return value;
}

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(gMutex);
  gSink = std::move(sink);
}

void log(std::string_view line) {
  const std::string safe = redactSecrets(line);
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
  std::string line(label);
  line += " ===== ";
  line += value;
  log(line);
}

}  // namespace platform
