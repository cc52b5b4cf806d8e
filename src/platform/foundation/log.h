#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

// Free-text console lines: "label ===== value". Every line passes through
// redactSecrets() first, so a password, a session key or an app token never
// reaches the console, nor a person's name, address, birthday or
// certificate number given as a JSON member, and identity, mobile and
// account numbers show only their ends; a line longer than kMaxLogLineBytes is cut, saying how many
// bytes were left out. AGENT_LOG=0 in the environment silences the log.
void log(std::string_view label, std::string_view value);
void log(std::string_view line);

// Where lines go (standard error when unset); tests capture them here.
void setLogSink(std::function<void(const std::string&)> sink);

// Marks a value as secret: from now on it is masked wherever it shows up in
// a log line. The session key, the app token and the password register here.
void registerSecret(const std::string& value);
void forgetSecrets();

// What a redaction masks: always the secrets; a person's data too, unless
// only the secrets are asked for (what a server keeps of the requests it
// received, for its own inspection).
enum class Redaction { kSecretsAndPersonal, kSecretsOnly };

// Masks the values of secret members ("password", "key", "appToken",
// "deviceToken2", ... in any letter case) in JSON-looking text, of members
// that hold a person's data (personal_members.h), every registered secret
// value, and the middle of personal numbers.
std::string redactSecrets(std::string_view text);
// The same for a JSON value: a copy with those members masked (secret ones
// only with Redaction::kSecretsOnly).
nlohmann::json redactJson(const nlohmann::json& value,
                          Redaction redaction = Redaction::kSecretsAndPersonal);
bool isSecretMemberName(std::string_view name);

}  // namespace platform
