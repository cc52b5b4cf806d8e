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
nlohmann::json agentCoupons(SimDatabase& db, const ServiceCall& call);         // "5017"
nlohmann::json giveCoupon(SimDatabase& db, const ServiceCall& call);           // "5018"
nlohmann::json inactiveHandOuts(SimDatabase& db, const ServiceCall& call);     // "5028"
nlohmann::json activatedHandOuts(SimDatabase& db, const ServiceCall& call);    // "5029"
nlohmann::json giftOrder(SimDatabase& db, const ServiceCall& call);            // "5032"
nlohmann::json giftOrders(SimDatabase& db, const ServiceCall& call);           // "5033"
nlohmann::json giftProduct(SimDatabase& db, const ServiceCall& call);          // "5034"
nlohmann::json productList(SimDatabase& db, const ServiceCall& call);          // "5012"
nlohmann::json productViewers(SimDatabase& db, const ServiceCall& call);       // "5013"
nlohmann::json promotions(SimDatabase& db, const ServiceCall& call);           // "5019"
nlohmann::json promotionDetail(SimDatabase& db, const ServiceCall& call);      // "5020"
nlohmann::json productShare(SimDatabase& db, const ServiceCall& call);         // "5026"
nlohmann::json productDetail(SimDatabase& db, const ServiceCall& call);        // "5027"

}  // namespace agentsim
