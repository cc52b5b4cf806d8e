#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/device/message_compose_view_controller.h"
#include "platform/ui/view_controller.h"

// A text message a screen offers to send: in the composer where the device
// sends texts; where it does not (a desktop has no phone), the text goes to
// the clipboard and the person is told both, so that nothing reads as sent
// that was not.
namespace kit {

// What the person is told when the device sends no texts.
std::string unsentTextNotice();

// Presents the composer with the recipients and body from `presenter`
// (animated or not) and returns it; or, on a device that sends no texts,
// copies the body to the clipboard, shows unsentTextNotice() in an alert and
// returns null. An outcome (what has just happened, as "赠险成功") is said
// first: in its own alert over the composer, or at the head of the notice's
// alert, so that the person reads it before the word about the text.
std::shared_ptr<platform::device::MessageComposeViewController> offerTextMessage(
    platform::ui::ViewController& presenter, std::vector<std::string> recipients, std::string body,
    std::weak_ptr<platform::device::MessageComposeDelegate> delegate, bool animated,
    const std::string& outcome = {});

}  // namespace kit
