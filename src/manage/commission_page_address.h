#pragma once

#include <string>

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
