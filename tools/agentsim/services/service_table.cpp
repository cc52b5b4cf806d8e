/*
 * Maps a service code to the handler that answers it. serviceTable holds the rows, and findService
 * searches them from the top and hands back the matching row, through which the handler can be
 * called with the database and the decoded call. Both functions give access to the same single
 * table, which is built on first use and not changed afterwards. Declaring a handler in services.h
 * is not enough to make its code findable; that takes a row here.
 */
#include "services/services.h"

namespace agentsim {

// The reference stays valid until the program's static objects are destroyed, so a caller may keep
// it, or the address of a row, between requests.
const std::vector<ServiceEntry>& serviceTable() {
  // Being a local static, the table is built when control first gets here, and threads that arrive
  // meanwhile wait for it. A row fills ServiceEntry in member order: code, what, handler, repeat.
  // These rows stop after the handler, so repeat is value-initialised to 0, which is
  // Repeat::kServedEachTime as the first enumerator. A code that needs another kind of repeat
  // takes it as a fourth value, and putting a different enumerator first in Repeat would change
  // the meaning of every row that leaves it out.
  static const std::vector<ServiceEntry> table = {
      {"0000", "app authentication: issues an app token and a session key", appAuthenticate},
      {"5001", "sign-in with user name and password", signIn},
      {"5002", "the signed-in agent's personal information", personalInfo},
      {"5003", "feedback from the agent", feedback},
      {"5015", "a team member's performance by channel and trend", memberPerformance},
      {"5016", "the agent's own team, paged", myTeam},
      {"5023", "sign-out", signOut},
      {"5024", "head-picture upload", uploadHeadPicture},
      {"5030", "password change", changePassword},
      {"5042", "the products a premium trial can be run for", calculableProducts},
      {"5043", "a calculable product's parameter definition", productDefinition},
      {"5044", "the premium of a filled parameter definition", premiumTrial},
      {"5080", "the products that can be pre-collected", precollectProducts},
      {"5098", "the agent's pre-collected applications", precollectPolicies},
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
      {"5096", "one of the agent's old customers or campaign targets in detail", customerDetail},
      {"5097", "the policies one of the agent's customers bought", purchasedPolicies},
      {"0041", "occupations whose name holds a keyword", occupationSearch},
      {"5004", "the policies of a person the agent recommended", recommendedPolicies},
      {"5008", "the people the agent recommended, by page", recommendedPeople},
      {"5025", "a person's favourite products, by page", favouriteProducts},
      {"5052", "the agent's online customers, by page", onlineCustomers},
      {"5053", "the policies of one of the agent's online customers", onlineCustomerPolicies},
      {"5074", "the agent's old customers", oldCustomerList},
      {"5075", "the agent's prospective customers", prospectList},
      {"5076", "one of the agent's prospective customers in detail", prospectDetail},
      {"5077", "adds a prospective customer of the agent", addProspectCustomer},
      {"5078", "deletes one of the agent's prospective customers", deleteProspectCustomer},
      {"5089", "the agent's campaign target customers", targetList},
      {"5054", "one page of a learning library category", libraryDocuments},
      {"5055", "one learning library document", libraryDocumentDetail},
      {"5056", "marks a library document a favourite, or takes the mark away",
       toggleFavouriteDocumentService},
      {"5057", "one page of the agent's favourite library documents", favouriteDocuments},
      {"5063", "a sub-team of the agent's tree, paged", subTeamList},
      {"5065", "unread message count", unreadCount},
      {"5090", "commission payouts of a year", commissionPayouts},
      {"5091", "the user header's month figures", headerFigures},
      {"5095", "my commission: last month's figures and the trend", myCommission},
      {"9998", "records the device's push token", registerDeviceToken},
      {"5017", "the agent's coupons by type", agentCoupons},
      {"5018", "hands a coupon to a recipient", giveCoupon},
      {"5028", "hand-outs not yet activated", inactiveHandOuts},
      {"5029", "hand-outs the recipients activated", activatedHandOuts},
      {"5032", "orders gift cards", giftOrder},
      {"5033", "the agent's gift-card orders", giftOrders},
      {"5034", "the gift card on sale and its quantities", giftProduct},
      {"5012", "the products of a type", productList},
      {"5013", "the customers who viewed a product", productViewers},
      {"5019", "the promotions", promotions},
      {"5020", "a promotion's description and products", promotionDetail},
      {"5026", "the text that shares a product", productShare},
      {"5027", "a product's detail page and its favourites", productDetail},
  };
  return table;
}

// Matches the full code as text, not as a number: "5020" gives the row of promotionDetail and
// "0041" that of occupationSearch, while "41" finds nothing. The table owns the row, so the caller
// must not free it, and must test the pointer before using the handler, since a code without a row
// gives null.
const ServiceEntry* findService(std::string_view code) {
  // The entry has to be bound by reference: with a copy, the address returned below would be that
  // of a loop variable that ends with the function. Where a code has several rows, the first one
  // answers.
  for (const auto& entry : serviceTable()) {
    // The string_view on the left makes this a comparison of length and characters rather than of
    // addresses, so the code passed in need not end in a null character.
    if (code == entry.code) return &entry;
  }
  return nullptr;
}

}  // namespace agentsim
