#pragma once

// The service codes agentsim answers. Each handler lives in its own file and
// has one line in service_table.cpp; adding a code means adding both.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agents.h"

namespace agentsim {

class SimDatabase;

// One decoded request.
struct ServiceCall {
  std::string serviceCode;
  std::string appToken;
  nlohmann::json header;  // the request's header object
  nlohmann::json body;    // the decoded body: an object, empty when "body" was null
};

// A handler returns the decoded answer: {"code": 200 or 201, "message", members}.
using ServiceHandler = nlohmann::json (*)(SimDatabase& db, const ServiceCall& call);

struct ServiceEntry {
  const char* code;
  const char* what;
  ServiceHandler handler;
};

const std::vector<ServiceEntry>& serviceTable();
const ServiceEntry* findService(std::string_view code);

// Answer helpers.
nlohmann::json accepted(nlohmann::json members = nlohmann::json::object());
nlohmann::json refused(const std::string& message);
inline constexpr const char* kSignInAgain = "用户未登录或密码错误,请重新登录";

// The agent that the body's "userId" and "password" name (the members the
// application adds to requests of a signed-in agent); no value when they do
// not match a demo agent.
std::optional<Agent> signedInAgent(SimDatabase& db, const ServiceCall& call);

// A text member of the body ("" when missing; numbers in decimal).
std::string bodyText(const ServiceCall& call, std::string_view name);

nlohmann::json appAuthenticate(SimDatabase& db, const ServiceCall& call);      // "0000"
nlohmann::json registerDeviceToken(SimDatabase& db, const ServiceCall& call);  // "9998"
nlohmann::json signIn(SimDatabase& db, const ServiceCall& call);               // "5001"
nlohmann::json signOut(SimDatabase& db, const ServiceCall& call);              // "5023"
nlohmann::json unreadCount(SimDatabase& db, const ServiceCall& call);          // "5065"
nlohmann::json headerFigures(SimDatabase& db, const ServiceCall& call);        // "5091"
nlohmann::json pushedMessage(SimDatabase& db, const ServiceCall& call);        // "5041"
nlohmann::json personalInfo(SimDatabase& db, const ServiceCall& call);         // "5002"
nlohmann::json feedback(SimDatabase& db, const ServiceCall& call);             // "5003"
nlohmann::json changePassword(SimDatabase& db, const ServiceCall& call);       // "5030"
nlohmann::json uploadHeadPicture(SimDatabase& db, const ServiceCall& call);    // "5024"
nlohmann::json calculableProducts(SimDatabase& db, const ServiceCall& call);    // "5042"
nlohmann::json productDefinition(SimDatabase& db, const ServiceCall& call);    // "5043"
nlohmann::json premiumTrial(SimDatabase& db, const ServiceCall& call);         // "5044"
nlohmann::json precollectProducts(SimDatabase& db, const ServiceCall& call);   // "5080"
nlohmann::json precollectPolicies(SimDatabase& db, const ServiceCall& call);   // "5098"

}  // namespace agentsim
