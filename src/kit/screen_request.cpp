/*
 * Hands both forms of sendRequest on to the single shared Requests object. The body and handlers
 * are taken by value and moved through, while the options stay a reference to the caller's object.
 */
#include "kit/screen_request.h"

#include <utility>

#include "kit/requests.h"

namespace kit {

void sendRequest(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
                 RequestHandler success, RequestHandler refusal) {
  Requests::unowned().send(serviceCode, std::move(body), options, std::move(success),
                           std::move(refusal));
}

void sendRequest(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
                 RequestCallbacks callbacks) {
  Requests::unowned().send(serviceCode, std::move(body), options, std::move(callbacks));
}

}  // namespace kit
