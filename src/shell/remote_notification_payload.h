#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// The stored form of a push device token: the token's bytes in lowercase
// hexadecimal, a blank after every four bytes but the last, no brackets.
std::string deviceTokenText(const std::string& tokenBytes);

// The alert text of a payload: "aps"/"alert"/"body" when "alert" is an
// object, else the top-level "content"; the fallback when that is missing
// or empty.
std::string remoteNotificationAlertText(const nlohmann::json& payload, const std::string& fallback);

// The message id of a payload: the integer value of "id" (0 without one).
int64_t remoteNotificationMessageId(const nlohmann::json& payload);
