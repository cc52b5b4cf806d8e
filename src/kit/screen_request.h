#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "kit/request_options.h"
#include "platform/foundation/weak_call.h"

// The road to the agent server for code that no screen owns: the same as a
// screen's kit::Requests (kit/requests.h), whose outcome nothing cancels;
// hold the receiver weakly with kit::whileAlive. The request layer checks
// that the server is reachable ("无网络信号" otherwise); the overlay comes up
// once and goes down once on every ending (also when the layer drops the
// request at one of its gates); a refusal shows the server's text (or the
// fallback) and a failure "网络异常".
namespace kit {

void sendRequest(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
                 RequestCallbacks callbacks);

// Sends the request. success gets the decoded answer of code 200; refusal,
// when set, gets what the layer hands over for a refusal instead of the
// refusal alert.
void sendRequest(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
                 RequestHandler success, RequestHandler refusal = nullptr);

// A callback that runs f on the screen only while the screen lives, as
// screen.*f(args...) for a member function or f(screen, args...) for a
// callable (without the arguments when f takes none): for the members of
// RequestCallbacks.
template <class Screen, class F>
auto whileAlive(const std::shared_ptr<Screen>& screen, F f) {
  return platform::weakCall(screen, std::move(f));
}

}  // namespace kit
