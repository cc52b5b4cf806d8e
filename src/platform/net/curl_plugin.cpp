// The HTTP plug-in: libcurl's calls, loaded at the first request.
#include <openssl/ssl.h>

#include "platform/foundation/plugin.h"
#include "platform/net/curl_calls.h"

AGENT_PLUGIN_ENTRY const platform::CurlCalls* agentCurlCalls() {
  // OpenSSL is set up here, before libcurl would, without its tables of
  // error texts (a few thousand entries, half a megabyte, on every start): a
  // TLS failure is logged by its codes. The first set-up decides.
  OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_SSL_STRINGS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS, nullptr);
  static const platform::CurlCalls calls{
      &curl_global_init,   &curl_global_cleanup,   &curl_easy_init,
      &curl_easy_setopt,   &curl_easy_getinfo,     &curl_easy_cleanup,
      &curl_easy_strerror, &curl_slist_append,     &curl_slist_free_all,
      &curl_multi_init,    &curl_multi_add_handle, &curl_multi_remove_handle,
      &curl_multi_perform, &curl_multi_poll,       &curl_multi_wakeup,
      &curl_multi_timeout, &curl_multi_info_read,  &curl_multi_cleanup,
  };
  return &calls;
}
