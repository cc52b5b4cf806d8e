// The keyring plug-in: the Secret Service through libsecret, loaded by the
// secure store only when the session has a bus to reach it on.
#include <libsecret/secret.h>

#include "platform/foundation/plugin.h"
#include "platform/foundation/secret_keyring.h"

namespace {

// Every call passes this same schema, so what store() writes is found by lookup() and clear(). The
// entry with a null name ends the attribute list.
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

class LibsecretKeyring : public platform::SecretKeyring {
 public:
  // Only the error decides: libsecret reports a missing password as null without an error, so a
  // service that answers but holds nothing still counts as reachable.
  bool reachable(const std::string& store) override {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "store", store.c_str(),
                                               "name", "", nullptr);
    if (found) secret_password_free(found);
    return consume(error);
  }

  // A failed call and a missing password both give no value; consume() is called just to free the
  // error. The password is copied so that libsecret's own buffer can be released with its matching
  // function.
  std::optional<std::string> lookup(const std::string& store, const std::string& name) override {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "store", store.c_str(),
                                               "name", name.c_str(), nullptr);
    consume(error);
    if (!found) return std::nullopt;
    std::string value(found);
    secret_password_free(found);
    return value;
  }

  // The label is what a keyring shows for the item, while the two attributes identify it. The
  // trailing null ends the variable argument list.
  bool store(const std::string& store, const std::string& name, const std::string& value) override {
    GError* error = nullptr;
    const std::string label = "agentapp " + name;
    const gboolean ok = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error, "store",
        store.c_str(), "name", name.c_str(), nullptr);
    // consume() stands first so that the error is freed even when `ok` is false.
    return consume(error) && ok;
  }

  // The call's own result, whether anything was removed, is ignored: clearing a name that is not
  // there succeeds.
  bool clear(const std::string& store, const std::string& name) override {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "store", store.c_str(), "name",
                               name.c_str(), nullptr);
    return consume(error);
  }
};

}  // namespace

// Hands out the same object on each call. It belongs to the plug-in, so callers must not delete
// it.
AGENT_PLUGIN_ENTRY platform::SecretKeyring* agentKeyring() {
  static LibsecretKeyring keyring;
  return &keyring;
}
