#pragma once

#include <string>

// The customer screens' one-button alerts: an empty title, the message and
// "确定".
void showCustomerAlert(const std::string& message);
// The server's text, or the fallback when that text is empty.
void showCustomerAlertOr(const std::string& message, const std::string& fallback);
