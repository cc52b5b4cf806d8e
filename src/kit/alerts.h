#pragma once

#include <string>

// The one-button alerts and the toast that screens show.
namespace kit {

// An alert with an empty title, the message and "确定".
void showAlert(const std::string& message);
// The server's text, or the fallback when that text is empty.
void showAlertOr(const std::string& message, const std::string& fallback);
// The application's shared toast, brought to the front of the window
// (nothing when the application has none).
void showToast(const std::string& text);

}  // namespace kit
