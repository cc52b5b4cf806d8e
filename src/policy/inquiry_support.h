#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

// What the inquiry screens share on their way to the agent server.
namespace inquiry {

// A JSON object that several screens hold at once (search criteria handed
// to a list, an answer handed on to the screens it opens): a change one
// screen makes is seen by the others.
using SharedJson = std::shared_ptr<nlohmann::json>;
SharedJson share(nlohmann::json value);

inline constexpr const char* kLoadingText = "获取中,请稍候";

// The one-button alert: an empty title, the message and "确定".
void showAlert(const std::string& message);
// A result as the screens show it in their refusal alert: a text as it is,
// anything else as its JSON text.
std::string resultText(const nlohmann::json& result);

struct Request {
  std::string serviceCode;
  nlohmann::json body = nlohmann::json::object();  // sent as a copy
  bool overlay = true;  // the loading overlay "获取中,请稍候" while it runs
  std::function<void(const nlohmann::json& result, bool ok)> success;
  // With it, the operation with completion; it runs once after whichever
  // ending (also when the server cannot be reached).
  std::function<void()> completion;
  std::function<void()> failure;  // a transport failure or time-out, without an alert
};
// Sends the request through the kit with the signed-in agent's id and
// password. The body is copied: the layer's additions never reach the
// caller's object.
void send(Request request);

// A named picture made stretchable with its caps; null when it is missing.
platform::ui::ImagePtr stretchable(const std::string& name, int leftCap, int topCap);

}  // namespace inquiry
