/*
 * Fetches the table of libcurl calls from its plug-in once and keeps the answer, null included.
 */
#include "platform/net/curl_calls.h"

#include "platform/foundation/plugin.h"

namespace platform {

const CurlCalls* curlCalls() {
  static const CurlCalls* calls = pluginInterface<const CurlCalls>(kCurlPlugin, kCurlEntry);
  return calls;
}

}  // namespace platform
