#pragma once

#include <string>

#include "platform/ui/web/web_view.h"

// The lower-case MD5 of the session's password, which the commission
// pages take as their key. Registered as a secret, so that no log line
// shows it.
std::string commissionPasswordDigest();

// "<base>/vek/servlet/commissionDetailV1?encryptpwd=…&agentId=…&year=…&month=…"
// for the signed-in agent (its user id), every value percent-encoded.
std::string commissionDetailAddress(const std::string& year, const std::string& month);

// The older month page, "<base>/vek/servlet/commissionDetail?agentId=…&month=…&encryptpwd=…",
// the month as typed ("yyyy-MM"), every value percent-encoded.
std::string olderCommissionDetailAddress(const std::string& month);

// What a web view loads for the commission page at `url`: the page with the
// app token, by which the agent server knows the agent's own device.
platform::ui::URLRequest commissionPageRequest(const std::string& url);

// The look the commission pages are shown with: their tables set each
// caption against its value, and the longest caption ("个人加扣款") must
// not run into its figure, so every cell keeps room on its right.
inline constexpr const char* kCommissionPageStyle = "td { padding: 3px 16px 3px 0; }";
