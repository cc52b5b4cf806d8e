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
  nlohmann::json header;     // the request's header object
  nlohmann::json body;       // the decoded body: an object, empty when "body" was null
  bool signedOut = false;    // the token's last sign-in was ended by a sign-out
  int64_t boundAgentId = 0;  // the agent a sign-in bound the token to (0: none)
  std::string device;        // the device number the token was issued to
  std::string source;        // the peer's address
};

// A handler returns the decoded answer: {"code": 200 or 201, "message", members}.
using ServiceHandler = nlohmann::json (*)(SimDatabase& db, const ServiceCall& call);

// What a request of the code does when it arrives again: replayed, or sent
// again after its answer was lost. A repeat is known by what it asks (the
// code, the agent, and the body read with key order and blanks ignored),
// never by its bytes, and a kept answer is the first answer as it was.
enum class Repeat {
  // Served each time: it reads, or acting again is what a repeat asks for
  // (a sign-in, a sign-out, an SMS code sent again under its own bounds).
  kServedEachTime,
  // Hands out, orders or pays: the first answer, as long as a token lives.
  kFirstAnswerWhileTokenLives,
  // Adds something: the first answer for five minutes.
  kFirstAnswerForAWhile,
  // Sets a state or undoes an addition: the first answer for five minutes,
  // and only until the same agent changes something else, so that setting
  // it back and once more acts each time.
  kFirstAnswerUntilTheNextChange,
};

struct ServiceEntry {
  const char* code;
  const char* what;
  ServiceHandler handler;
  Repeat repeat;
};

const std::vector<ServiceEntry>& serviceTable();
const ServiceEntry* findService(std::string_view code);

// Answer helpers.
nlohmann::json accepted(nlohmann::json members = nlohmann::json::object());
nlohmann::json refused(const std::string& message);
inline constexpr const char* kSignInAgain = "用户未登录或密码错误,请重新登录";
// The answer to a request whose rows could not be read: a failure, never an
// empty list (the statement and why are in the log).
inline constexpr const char* kReadFailed = "系统繁忙,请稍候再试";

// The agent that the body's "userId" and "password" name (the members the
// application adds to requests of a signed-in agent); no value when they do
// not match a demo agent, or when the request's token was not signed in as
// that agent (a token that "0000" issued speaks for no agent until "5001").
std::optional<Agent> signedInAgent(SimDatabase& db, const ServiceCall& call);

// A text member of the body ("" when missing; numbers in decimal).
std::string bodyText(const ServiceCall& call, std::string_view name);

nlohmann::json appAuthenticate(SimDatabase& db, const ServiceCall& call);         // "0000"
nlohmann::json registerDeviceToken(SimDatabase& db, const ServiceCall& call);     // "9998"
nlohmann::json signIn(SimDatabase& db, const ServiceCall& call);                  // "5001"
nlohmann::json signOut(SimDatabase& db, const ServiceCall& call);                 // "5023"
nlohmann::json unreadCount(SimDatabase& db, const ServiceCall& call);             // "5065"
nlohmann::json headerFigures(SimDatabase& db, const ServiceCall& call);           // "5091"
nlohmann::json pushedMessage(SimDatabase& db, const ServiceCall& call);           // "5041"
nlohmann::json personalInfo(SimDatabase& db, const ServiceCall& call);            // "5002"
nlohmann::json feedback(SimDatabase& db, const ServiceCall& call);                // "5003"
nlohmann::json changePassword(SimDatabase& db, const ServiceCall& call);          // "5030"
nlohmann::json uploadHeadPicture(SimDatabase& db, const ServiceCall& call);       // "5024"
nlohmann::json oldCustomerList(SimDatabase& db, const ServiceCall& call);         // "5074"
nlohmann::json prospectList(SimDatabase& db, const ServiceCall& call);            // "5075"
nlohmann::json addProspectCustomer(SimDatabase& db, const ServiceCall& call);     // "5077"
nlohmann::json deleteProspectCustomer(SimDatabase& db, const ServiceCall& call);  // "5078"
nlohmann::json prospectDetail(SimDatabase& db, const ServiceCall& call);          // "5076"
nlohmann::json customerDetail(SimDatabase& db, const ServiceCall& call);          // "5096"
nlohmann::json purchasedPolicies(SimDatabase& db, const ServiceCall& call);       // "5097"
nlohmann::json occupationSearch(SimDatabase& db, const ServiceCall& call);        // "0041"
nlohmann::json recommendedPolicies(SimDatabase& db, const ServiceCall& call);     // "5004"
nlohmann::json recommendedPeople(SimDatabase& db, const ServiceCall& call);       // "5008"
nlohmann::json favouriteProducts(SimDatabase& db, const ServiceCall& call);       // "5025"
nlohmann::json onlineCustomers(SimDatabase& db, const ServiceCall& call);         // "5052"
nlohmann::json onlineCustomerPolicies(SimDatabase& db, const ServiceCall& call);  // "5053"
nlohmann::json targetList(SimDatabase& db, const ServiceCall& call);              // "5089"

nlohmann::json underwritingProgress(SimDatabase& db, const ServiceCall& call);  // "5058"
nlohmann::json applicationDetail(SimDatabase& db, const ServiceCall& call);     // "5059"
nlohmann::json problemItems(SimDatabase& db, const ServiceCall& call);          // "5067"
nlohmann::json problemItem(SimDatabase& db, const ServiceCall& call);           // "5068"
nlohmann::json problemCases(SimDatabase& db, const ServiceCall& call);          // "5071"
nlohmann::json transferAction(SimDatabase& db, const ServiceCall& call);        // "5072"
nlohmann::json targetAmounts(SimDatabase& db, const ServiceCall& call);         // "5073"
nlohmann::json productRates(SimDatabase& db, const ServiceCall& call);          // "5084"
nlohmann::json paymentList(SimDatabase& db, const ServiceCall& call);           // "5066"
nlohmann::json visitResults(SimDatabase& db, const ServiceCall& call);          // "5060"
nlohmann::json bookVisit(SimDatabase& db, const ServiceCall& call);             // "5061"
nlohmann::json visitFeedback(SimDatabase& db, const ServiceCall& call);         // "5062"
nlohmann::json insuranceList(SimDatabase& db, const ServiceCall& call);         // "5082"
nlohmann::json insuranceDetail(SimDatabase& db, const ServiceCall& call);       // "5083"
nlohmann::json paymentDetail(SimDatabase& db, const ServiceCall& call);         // "5064"
nlohmann::json policyDetail10000(SimDatabase& db, const ServiceCall& call);     // "5049"
nlohmann::json policyDetail10001(SimDatabase& db, const ServiceCall& call);     // "5050"
nlohmann::json appAuthenticate(SimDatabase& db, const ServiceCall& call);       // "0000"
nlohmann::json registerDeviceToken(SimDatabase& db, const ServiceCall& call);   // "9998"
nlohmann::json signIn(SimDatabase& db, const ServiceCall& call);                // "5001"
nlohmann::json signOut(SimDatabase& db, const ServiceCall& call);               // "5023"
nlohmann::json unreadCount(SimDatabase& db, const ServiceCall& call);           // "5065"
nlohmann::json headerFigures(SimDatabase& db, const ServiceCall& call);         // "5091"
nlohmann::json pushedMessage(SimDatabase& db, const ServiceCall& call);         // "5041"
nlohmann::json personalInfo(SimDatabase& db, const ServiceCall& call);          // "5002"
nlohmann::json feedback(SimDatabase& db, const ServiceCall& call);              // "5003"
nlohmann::json changePassword(SimDatabase& db, const ServiceCall& call);        // "5030"
nlohmann::json uploadHeadPicture(SimDatabase& db, const ServiceCall& call);     // "5024"
nlohmann::json myCommission(SimDatabase& db, const ServiceCall& call);          // "5095"
nlohmann::json commissionPayouts(SimDatabase& db, const ServiceCall& call);     // "5090"
nlohmann::json myTeam(SimDatabase& db, const ServiceCall& call);                // "5016"
nlohmann::json subTeamList(SimDatabase& db, const ServiceCall& call);           // "5063"
nlohmann::json memberPerformance(SimDatabase& db, const ServiceCall& call);     // "5015"
nlohmann::json monthCommission(SimDatabase& db, const ServiceCall& call);       // "5051"
nlohmann::json learningVideoList(SimDatabase& db, const ServiceCall& call);     // "5048"
nlohmann::json messageCounts(SimDatabase& db, const ServiceCall& call);         // "5035"
nlohmann::json messageList(SimDatabase& db, const ServiceCall& call);           // "5036"
nlohmann::json favouriteList(SimDatabase& db, const ServiceCall& call);         // "5037"
nlohmann::json deleteMessages(SimDatabase& db, const ServiceCall& call);        // "5038"
nlohmann::json collectMessages(SimDatabase& db, const ServiceCall& call);       // "5039"
nlohmann::json uncollectMessages(SimDatabase& db, const ServiceCall& call);     // "5040"
nlohmann::json informationList(SimDatabase& db, const ServiceCall& call);       // "5087"
nlohmann::json saveCardTextOf(SimDatabase& db, const ServiceCall& call);        // "5088"
nlohmann::json agentCoupons(SimDatabase& db, const ServiceCall& call);          // "5017"
nlohmann::json giveCoupon(SimDatabase& db, const ServiceCall& call);            // "5018"
nlohmann::json inactiveHandOuts(SimDatabase& db, const ServiceCall& call);      // "5028"
nlohmann::json activatedHandOuts(SimDatabase& db, const ServiceCall& call);     // "5029"
nlohmann::json giftOrder(SimDatabase& db, const ServiceCall& call);             // "5032"
nlohmann::json giftOrders(SimDatabase& db, const ServiceCall& call);            // "5033"
nlohmann::json giftProduct(SimDatabase& db, const ServiceCall& call);           // "5034"
nlohmann::json productList(SimDatabase& db, const ServiceCall& call);           // "5012"
nlohmann::json productViewers(SimDatabase& db, const ServiceCall& call);        // "5013"
nlohmann::json promotions(SimDatabase& db, const ServiceCall& call);            // "5019"
nlohmann::json promotionDetail(SimDatabase& db, const ServiceCall& call);       // "5020"
nlohmann::json productShare(SimDatabase& db, const ServiceCall& call);          // "5026"
nlohmann::json productDetail(SimDatabase& db, const ServiceCall& call);         // "5027"
nlohmann::json calculableProducts(SimDatabase& db, const ServiceCall& call);    // "5042"
nlohmann::json productDefinition(SimDatabase& db, const ServiceCall& call);     // "5043"
nlohmann::json premiumTrial(SimDatabase& db, const ServiceCall& call);          // "5044"
nlohmann::json precollectProducts(SimDatabase& db, const ServiceCall& call);    // "5080"
nlohmann::json precollectPolicies(SimDatabase& db, const ServiceCall& call);    // "5098"

nlohmann::json holderBankAccounts(SimDatabase& db, const ServiceCall& call);     // "5081"
nlohmann::json paymentCode(SimDatabase& db, const ServiceCall& call);            // "5085"
nlohmann::json firstPayment(SimDatabase& db, const ServiceCall& call);           // "5086"
nlohmann::json repayTransfer(SimDatabase& db, const ServiceCall& call);          // "5093"
nlohmann::json switchToBatch(SimDatabase& db, const ServiceCall& call);          // "5094"
nlohmann::json productDefinition(SimDatabase& db, const ServiceCall& call);      // "5043"
nlohmann::json premiumTrial(SimDatabase& db, const ServiceCall& call);           // "5044"
nlohmann::json precollectProducts(SimDatabase& db, const ServiceCall& call);     // "5080"
nlohmann::json precollectPolicies(SimDatabase& db, const ServiceCall& call);     // "5098"
nlohmann::json libraryDocuments(SimDatabase& db, const ServiceCall& call);       // "5054"
nlohmann::json libraryDocumentDetail(SimDatabase& db, const ServiceCall& call);  // "5055"
nlohmann::json toggleFavouriteDocumentService(SimDatabase& db,
                                              const ServiceCall& call);       // "5056"
nlohmann::json favouriteDocuments(SimDatabase& db, const ServiceCall& call);  // "5057"

}  // namespace agentsim
