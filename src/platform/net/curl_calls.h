#pragma once

// libcurl's calls as the HTTP client uses them, from the HTTP plug-in
// "agent_curl" loaded at the first request. Internal to platform_net: the
// client includes libcurl's header for its types and constants only.

#include <curl/curl.h>

namespace platform {

struct CurlCalls {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_global_cleanup) global_cleanup;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_timeout) multi_timeout;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_cleanup) multi_cleanup;
};

// The calls, the plug-in loaded on first use; null without it (logged once).
const CurlCalls* curlCalls();

inline constexpr const char* kCurlPlugin = "agent_curl";
inline constexpr const char* kCurlEntry = "agentCurlCalls";

}  // namespace platform
