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
      {"5035", "unread counts of the message types, or a type's categories", messageCounts},
      {"5036", "one page of the agent's messages of a type or category", messageList},
      {"5037", "one page of the agent's favourite messages", favouriteList},
      {"5038", "deletes messages", deleteMessages},
      {"5039", "adds messages to the favourites", collectMessages},
      {"5040", "takes messages out of the favourites", uncollectMessages},
      {"5041", "one of the agent's messages, with its attachments", pushedMessage},
      {"5065", "unread message count", unreadCount},
      {"5087", "one page of a news or greeting-card category", informationList},
      {"5088", "keeps the agent's text of a greeting card", saveCardTextOf},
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
