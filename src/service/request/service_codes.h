#pragma once

// The agent server's service codes in order of the code, each under a line
// saying what it does.
// A screen sends one through its own kit::Requests (kit/requests.h).
namespace service::codes {

// issues an app token and a session key
inline constexpr const char* kAppAuthenticate = "0000";
// occupations whose name holds a word
inline constexpr const char* kOccupationSearch = "0041";
// signs in with user name and password
inline constexpr const char* kSignIn = "5001";
// the signed-in agent's personal record
inline constexpr const char* kPersonalInfo = "5002";
// sends the agent's feedback text
inline constexpr const char* kFeedback = "5003";
// a recommended person's policies
inline constexpr const char* kRecommendedPolicies = "5004";
// people the agent recommended, a page
inline constexpr const char* kRecommendedPeople = "5008";
// the products of a type
inline constexpr const char* kProductList = "5012";
// the customers who viewed a product, a page at a time
inline constexpr const char* kProductViewers = "5013";
// a team member's month figures, picture and monthly commission
inline constexpr const char* kMemberPerformance = "5015";
// the agent's own team, a page at a time
inline constexpr const char* kMyTeam = "5016";
// the agent's coupons by type
inline constexpr const char* kAgentCoupons = "5017";
// gives one of the agent's coupons to a person
inline constexpr const char* kGiveCoupon = "5018";
// the promotions
inline constexpr const char* kPromotions = "5019";
// a promotion's description and products
inline constexpr const char* kPromotionDetail = "5020";
// signs the agent out on the server
inline constexpr const char* kSignOut = "5023";
// stores the agent's head picture
inline constexpr const char* kUploadHeadPicture = "5024";
// a person's favourite products, a page
inline constexpr const char* kFavouriteProducts = "5025";
// the text that shares a product
inline constexpr const char* kProductShare = "5026";
// a product's detail page and its favourites
inline constexpr const char* kProductDetail = "5027";
// hand-outs not yet activated, a page at a time
inline constexpr const char* kInactiveHandOuts = "5028";
// hand-outs the recipients activated, a page at a time
inline constexpr const char* kActivatedHandOuts = "5029";
// changes the agent's password
inline constexpr const char* kChangePassword = "5030";
// orders gift cards
inline constexpr const char* kGiftOrder = "5032";
// the agent's gift-card orders, a page at a time
inline constexpr const char* kGiftOrders = "5033";
// the gift card on sale and its quantities
inline constexpr const char* kGiftProduct = "5034";
// the unread counts of every message type ("001"), or the categories of one
inline constexpr const char* kMessageCounts = "5035";
// a page of the messages of one type or category
inline constexpr const char* kMessageList = "5036";
// a page of the agent's favourite messages
inline constexpr const char* kFavouriteMessages = "5037";
// deletes messages
inline constexpr const char* kDeleteMessages = "5038";
// adds messages to the favourites
inline constexpr const char* kCollectMessages = "5039";
// takes messages out of the favourites
inline constexpr const char* kRemoveFavourites = "5040";
// the message a remote notification names
inline constexpr const char* kPushedMessage = "5041";
// products a premium trial runs for
inline constexpr const char* kCalculableProducts = "5042";
// a product's parameter definition
inline constexpr const char* kProductDefinition = "5043";
// the premium of a filled definition
inline constexpr const char* kPremiumTrial = "5044";
// the learning videos, a page at a time
inline constexpr const char* kLearningVideos = "5048";
// a policy's detail groups, source "10000"
inline constexpr const char* kPolicyDetail10000 = "5049";
// a policy's detail groups, source "10001"
inline constexpr const char* kPolicyDetail10001 = "5050";
// the agent's commission summary of a month
inline constexpr const char* kMonthCommission = "5051";
// the agent's online customers, a page
inline constexpr const char* kOnlineCustomers = "5052";
// an online customer's policies
inline constexpr const char* kOnlineCustomerPolicies = "5053";
// one page of a learning library category (or sub-category)
inline constexpr const char* kLibraryDocuments = "5054";
// one learning library document with its attachments
inline constexpr const char* kLibraryDocument = "5055";
// marks a library document a favourite, or takes the mark away
inline constexpr const char* kToggleFavouriteDocument = "5056";
// one page of the agent's favourite library documents
inline constexpr const char* kFavouriteDocuments = "5057";
// a page of applications under underwriting
inline constexpr const char* kUnderwritingProgress = "5058";
// one application form by its number
inline constexpr const char* kApplicationDetail = "5059";
// a sub-team of the agent's team tree, a page at a time
inline constexpr const char* kSubTeam = "5063";
// the agent's return-visit results by policy number or holder's name
inline constexpr const char* kReturnVisitResults = "5060";
// books a new return visit for a failed one
inline constexpr const char* kBookReturnVisit = "5061";
// a page of the feedback on the agent's return-visit bookings
inline constexpr const char* kReturnVisitFeedback = "5062";
// one policy's payment detail and history
inline constexpr const char* kPaymentDetail = "5064";
// the agent's count of unread messages
inline constexpr const char* kUnreadCount = "5065";
// a page of policies with their payment state
inline constexpr const char* kPaymentList = "5066";
// the problem items of an application
inline constexpr const char* kProblemItems = "5067";
// one problem item of an application
inline constexpr const char* kProblemItem = "5068";
// the agent's problem cases of a status
inline constexpr const char* kProblemCases = "5071";
// continues or stops a problem case's failed transfer
inline constexpr const char* kTransferAction = "5072";
// a campaign target's dividend and survival amounts
inline constexpr const char* kTargetAmounts = "5073";
// the agent's old customers
inline constexpr const char* kOldCustomers = "5074";
// the agent's prospective customers
inline constexpr const char* kProspects = "5075";
// one prospective customer in detail
inline constexpr const char* kProspectDetail = "5076";
// adds a prospective customer
inline constexpr const char* kAddProspect = "5077";
// deletes a prospective customer
inline constexpr const char* kDeleteProspect = "5078";
// products that can be pre-collected
inline constexpr const char* kPrecollectProducts = "5080";
// the bank accounts known for a policy holder
inline constexpr const char* kHolderBankAccounts = "5081";
// records a pre-collected application and sends its SMS code
inline constexpr const char* kPaymentCode = "5085";
// the agent's applications of one processing status
inline constexpr const char* kApplicationsByStatus = "5082";
// the detail groups of one application
inline constexpr const char* kApplicationProgress = "5083";
// the universal account product's growth rates
inline constexpr const char* kProductRates = "5084";
// pays; a refusal comes back as the whole answer
inline constexpr const char* kPay = "5086";
// a page of news or greeting cards of one category
inline constexpr const char* kInformationList = "5087";
// saves an agent's text of a greeting card
inline constexpr const char* kSaveCardText = "5088";
// the agent's campaign target customers
inline constexpr const char* kCampaignTargets = "5089";
// the commission payouts of a year
inline constexpr const char* kCommissionPayouts = "5090";
// the user header's month figures
inline constexpr const char* kHeaderFigures = "5091";
// last month's commission and the monthly trend, own or a member's
inline constexpr const char* kMyCommission = "5095";
// pays a failed first-premium transfer again
inline constexpr const char* kRepay = "5093";
// switches a failed first-premium transfer to batch collection
inline constexpr const char* kSwitchToBatch = "5094";
// an old customer or target in detail
inline constexpr const char* kCustomerDetail = "5096";
// the policies a customer bought
inline constexpr const char* kPurchasedPolicies = "5097";
// the agent's pre-collected applications
inline constexpr const char* kPrecollectPolicies = "5098";
// records the device's push token
inline constexpr const char* kRegisterDeviceToken = "9998";

}  // namespace service::codes
