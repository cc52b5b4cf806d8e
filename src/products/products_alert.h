#pragma once

#include <string>

// The products screens' one-button alerts: an empty title, the message and
// "确定".
void showProductsAlert(const std::string& message);
// The server's text, or the fallback when that text is empty.
void showProductsAlertOr(const std::string& message, const std::string& fallback);
