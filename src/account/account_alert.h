#pragma once

#include <string>

// The account screens' one-button alerts: an empty title, the message and
// "确定".
void showAccountAlert(const std::string& message);
// The server's text, or the fallback when that text is empty.
void showAccountAlertOr(const std::string& message, const std::string& fallback);
// The application's shared toast, brought to the front of the window.
void showAccountToast(const std::string& text);
