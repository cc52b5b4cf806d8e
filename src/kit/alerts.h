#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/alert_view.h"

// The one-button alerts and the toast that screens show. They go through the
// application's one line (alert_queue.h): one at a time, in the order shown
// here; an alert returned may still be waiting its turn.
namespace kit {

// An alert with an empty title, the message and "确定".
void showAlert(const std::string& message);
// The one-button alert that runs then once the agent has pressed "确定"
// (nothing when it is taken down otherwise, as at the application's end).
std::shared_ptr<platform::ui::AlertView> showAlertThen(const std::string& message,
                                                       std::function<void()> then);

// The two buttons of a confirm alert, in the order shown.
struct ConfirmButtons {
  std::string confirm = "确定";
  std::string cancel = "取消";
  bool confirmFirst = false;  // the cancel button comes first unless set
};
// Asks before acting: an empty title, the message and the two buttons;
// onConfirm runs when the confirm button is pressed, nothing otherwise.
std::shared_ptr<platform::ui::AlertView> showConfirm(const std::string& message,
                                                     std::function<void()> onConfirm,
                                                     ConfirmButtons buttons = {});

// The server's text, or the fallback when that text is empty.
void showAlertOr(const std::string& message, const std::string& fallback);
// The application's shared toast, brought to the front of the window
// (nothing when the application has none).
void showToast(const std::string& text);

}  // namespace kit
