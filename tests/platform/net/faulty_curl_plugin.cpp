// A test HTTP plug-in: the real one's calls, the handles refused on request
// (transfer_faults.h).
#include <dlfcn.h>

#include "platform/foundation/plugin.h"
#include "platform/net/curl_calls.h"
#include "transfer_faults.h"

namespace {

nettest::CurlFaults faults;
// Set before the table holding easyInit is handed out, so easyInit can use it without a null
// check.
const platform::CurlCalls* real = nullptr;

CURL* easyInit() {
  // A refusal looks like curl_easy_init's own failure, a null handle, and takes one from the
  // count.
  for (int left = faults.handlesToRefuse.load(); left > 0;)
    if (faults.handlesToRefuse.compare_exchange_weak(left, left - 1)) return nullptr;
  return real->easy_init();
}

}  // namespace

AGENT_PLUGIN_ENTRY const platform::CurlCalls* agentCurlCalls() {
  static const platform::CurlCalls* calls = []() -> const platform::CurlCalls* {
    void* plugin = ::dlopen(AGENT_REAL_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    using Entry = const platform::CurlCalls* (*)();
    auto entry = plugin ? reinterpret_cast<Entry>(::dlsym(plugin, platform::kCurlEntry)) : nullptr;
    real = entry ? entry() : nullptr;
    if (!real) return nullptr;
    // A copy, so that replacing one entry leaves the real plug-in's table untouched; static, since
    // its address outlives this call.
    static platform::CurlCalls mine = *real;
    mine.easy_init = &easyInit;
    return &mine;
  }();
  return calls;
}

AGENT_PLUGIN_ENTRY nettest::CurlFaults* agentCurlFaults() {
  return &faults;
}
