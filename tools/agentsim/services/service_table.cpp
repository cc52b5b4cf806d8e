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
      {"5041", "the message a remote notification names", pushedMessage},
      {"5049", "the detail groups of a policy of source 10000", policyDetail10000},
      {"5050", "the detail groups of a policy of source 10001", policyDetail10001},
      {"5058", "a page of the agent's applications under underwriting", underwritingProgress},
      {"5059", "one application's detail by its number", applicationDetail},
      {"5064", "one policy's payment detail with its history", paymentDetail},
      {"5065", "unread message count", unreadCount},
      {"5066", "a page of the agent's policies with their payment state", paymentList},
      {"5067", "the problem items of an application", problemItems},
      {"5068", "one problem item of an application", problemItem},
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
