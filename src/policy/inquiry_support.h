#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/request_options.h"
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

// A result as the screens show it in their refusal alert: a text as it is,
// anything else as its JSON text.
std::string resultText(const nlohmann::json& result);

// What the inquiry screens ask of their requests (kit::Requests): the
// loading overlay "获取中,请稍候" unless told otherwise, no alert after a
// failure, and the operation with completion (the device number and app
// type in the header) when asked.
kit::RequestOptions requestOptions(bool overlay = true, bool withCompletion = false);
// The refusal as the inquiry screens show it: the result's text in the
// one-button alert.
void showRefusal(const nlohmann::json& result);

// A named picture made stretchable with its caps; null when it is missing.
platform::ui::ImagePtr stretchable(const std::string& name, int leftCap, int topCap);

}  // namespace inquiry
