#include "platform/foundation/secret_service.h"

#include <cstdlib>

#ifdef AGENT_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace platform {

#ifdef AGENT_HAVE_LIBSECRET

namespace {

const SecretSchema* schema() {
  static const SecretSchema kSchema = {"org.agentapp.SecureStore",
                                       SECRET_SCHEMA_NONE,
                                       {{"store", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
  return &kSchema;
}

// Takes the error, if any; true when there was none.
bool consume(GError* error) {
  if (!error) return true;
  g_error_free(error);
  return false;
}

}  // namespace

std::unique_ptr<SecretService> SecretService::connect(std::string store) {
  // Without a session bus there is nobody to ask (and no bus to start).
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return nullptr;
  std::unique_ptr<SecretService> service(new SecretService(std::move(store)));
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "store",
                                             service->store_.c_str(), "name", "", nullptr);
  if (found) secret_password_free(found);
  if (!consume(error)) return nullptr;
  return service;
}

std::optional<std::string> SecretService::lookup(const std::string& name) const {
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "store", store_.c_str(),
                                             "name", name.c_str(), nullptr);
  consume(error);
  if (!found) return std::nullopt;
  std::string value(found);
  secret_password_free(found);
  return value;
}

bool SecretService::store(const std::string& name, const std::string& value) {
  GError* error = nullptr;
  const std::string label = "agentapp " + name;
  const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                 value.c_str(), nullptr, &error, "store",
                                                 store_.c_str(), "name", name.c_str(), nullptr);
  return consume(error) && ok;
}

bool SecretService::clear(const std::string& name) {
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "store", store_.c_str(), "name",
                             name.c_str(), nullptr);
  return consume(error);
}

#else

std::unique_ptr<SecretService> SecretService::connect(std::string) {
  return nullptr;
}
std::optional<std::string> SecretService::lookup(const std::string&) const {
  return std::nullopt;
}
bool SecretService::store(const std::string&, const std::string&) {
  return false;
}
bool SecretService::clear(const std::string&) {
  return false;
}

#endif

}  // namespace platform
