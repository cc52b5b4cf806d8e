#pragma once

// A pre-collected sale as one record, whichever inquiry reads it: the
// pre-collection ("5085") writes it, the payment ("5086", "5093", "5094")
// moves it on, and the pre-collection list ("5098"), the application
// management ("5082", "5083") and the underwriting progress ("5058",
// "5059") all read it in the state the day has given it. A paid sale goes
// on to underwriting as the server's clock moves: prepaid on the day it was
// paid, under underwriting from the next day, accepted from the third.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sim_database.h"

namespace agentsim {

inline constexpr const char* kSaleAwaiting = "待缴费";
inline constexpr const char* kSaleFailed = "转账失败";
inline constexpr const char* kSaleBatch = "已转批次";
inline constexpr const char* kSalePrepaid = "已预交";
inline constexpr const char* kSaleUnderwriting = "核保中";
inline constexpr const char* kSaleAccepted = "已承保";

// Seconds after payment a sale goes to underwriting, and is accepted.
inline constexpr double kSaleUnderwritingAfter = 86400;
inline constexpr double kSaleAcceptedAfter = 3 * 86400;

struct Sale {
  int64_t policyId = 0;
  std::string sendCode;  // the application number, the one spelling every answer uses
  std::string holderName, holderCerti;
  std::string insuredName, insuredCerti;
  std::string productName;
  std::string chargeText;  // "趸交", "10年交"
  std::string prem;        // yuan, two decimals
  std::string madeTime;    // "yyyy-MM-dd HH:mm"
  std::string paidDay;     // "yyyy-MM-dd" ("" when not paid)
  std::string stage;       // one of the texts above
};

// The application number of a sale made on a day ("yyyyMMdd"):
// "YS", the day, five digits.
std::string saleNumber(const std::string& compactDay, int64_t serial);

// The agent's sales, those made on the device newest first, then the
// earlier ones newest first; no value when they cannot be read. One sale by
// its number: no value when there is none (or the sales cannot be read).
std::optional<std::vector<Sale>> salesOf(SimDatabase& db, int64_t agentId);
// One sale by its policy id or its application number: none, or a failure
// to read the sales.
Found<Sale> saleByPolicyId(SimDatabase& db, int64_t agentId, int64_t policyId);
Found<Sale> saleBySendCode(SimDatabase& db, int64_t agentId, const std::string& sendCode);

// The status tab of the application management a sale is listed under:
// 3 awaiting payment, 4 prepaid, 5 accepted.
int64_t managementTab(const Sale& sale);

// The sale as each answer shows it.
nlohmann::json precollectRow(const Sale& sale);                              // "5098"
nlohmann::json managementRow(const Sale& sale);                              // "5082"
nlohmann::json managementDetail(const Sale& sale);                           // "5083" rowGroup
nlohmann::json progressRow(const Sale& sale, const std::string& agentName);  // "5058", "5059"

// What the pre-collection names beside the holder: the insured, the
// product and its payment, recorded with the pending application.
void recordSaleParties(SimDatabase& db, int64_t policyId, const nlohmann::json& application,
                       const std::string& productName);

// Seed step: the columns a sale keeps beyond its payment, and the parties
// of the earlier pre-collections.
bool seedPrecollectSales(SimDatabase& db);

}  // namespace agentsim
