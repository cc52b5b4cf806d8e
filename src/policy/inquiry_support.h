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
// What the application management screens say when a list is refused
// without a text, and when its answer does not come.
inline constexpr const char* kListFailedText = "获取列表失败!";
inline constexpr const char* kNoAnswerText = "网络异常";

// A result as the screens show it in their refusal alert: a text as it is,
// anything else as its JSON text.
std::string resultText(const nlohmann::json& result);

// What the inquiry screens ask of their requests (kit::Requests): the
// loading overlay "获取中,请稍候" unless told otherwise, the operation with
// completion (the device number and app type in the header) when asked, and
// an alert after a failure, since the agent tapped for it (a search, a row
// opened, the next page): kNetworkTroubleText for an answer that did not
// come, the request layer's words for one that came and could not be read,
// "未能获取到相关数据" for an error code.
kit::RequestOptions requestOptions(bool overlay = true, bool withCompletion = false);
// The request a screen is made of: after the alert, the screen's failure
// state says why and asks again (retry, when given, instead of the
// same request).
kit::RequestOptions screenOptions(bool overlay = true, bool withCompletion = false,
                                  std::function<void()> retry = {});
// The refusal as the inquiry screens show it: the result's text in the
// one-button alert.
void showRefusal(const nlohmann::json& result);

// A named picture made stretchable with its caps; null when it is missing.
platform::ui::ImagePtr stretchable(const std::string& name, int leftCap, int topCap);

}  // namespace inquiry
