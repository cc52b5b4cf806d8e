#include "services/services.h"

namespace agentsim {

const std::vector<ServiceEntry>& serviceTable() {
  static const std::vector<ServiceEntry> table = {
      {"0000", "app authentication: issues an app token and a session key", appAuthenticate},
      {"5001", "sign-in with user name and password", signIn},
      {"5002", "the signed-in agent's personal information", personalInfo},
      {"5003", "feedback from the agent", feedback},
      {"5023", "sign-out", signOut},
      {"5024", "head-picture upload", uploadHeadPicture},
      {"5030", "password change", changePassword},
      {"5042", "the products a premium trial can be run for", calculableProducts},
      {"5043", "a calculable product's parameter definition", productDefinition},
      {"5044", "the premium of a filled parameter definition", premiumTrial},
      {"5080", "the products that can be pre-collected", precollectProducts},
      {"5098", "the agent's pre-collected applications", precollectPolicies},
      {"5041", "the message a remote notification names", pushedMessage},
      {"5065", "unread message count", unreadCount},
      {"5091", "the user header's month figures", headerFigures},
      {"9998", "records the device's push token", registerDeviceToken},
  };
  return table;
}

const ServiceEntry* findService(std::string_view code) {
  for (const auto& entry : serviceTable()) {
    if (code == entry.code) return &entry;
  }
  return nullptr;
}

}  // namespace agentsim
