#pragma once

#include <string>

// The manage screens' one-button alerts: an empty title, the message and
// "确定".
void showManageAlert(const std::string& message);
// The server's text, or the fallback when that text is empty.
void showManageAlertOr(const std::string& message, const std::string& fallback);
