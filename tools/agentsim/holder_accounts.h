#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "first_premium_payments.h"
#include "sim_database.h"

// Who may see and debit a holder's bank accounts. A holder the insurer
// already knows (a holder of the bank's demo data, or a customer of any
// agent) gets every payment code at the mobile on file, whatever mobile an
// application names. An agent sees a holder's accounts only when the holder
// confirmed that agent (typed a code sent to the mobile on file into that
// agent's payment); an account number an agent typed tells him nothing of
// whose it is. No account the bank knows as another holder's is debited.
namespace agentsim {

// Seed step: the demo holders' mobiles, agent01 confirmed by his two demo
// holders, and the accounts opened on the device.
bool seedHolderAccounts(SimDatabase& db);

// The mobile on file of a holder the insurer knows; no value for anyone else.
std::optional<std::string> mobileOnFile(SimDatabase& db, const std::string& certiCode);

bool holderConfirmed(SimDatabase& db, int64_t agentId, const std::string& certiCode);
// The holder typed a code of the agent's payment that went to the mobile on
// file.
void recordConfirmation(SimDatabase& db, int64_t agentId, const std::string& certiCode);

// The "bankItem" list "5081" tells the agent for the holder: all the
// holder's accounts once she confirmed him, else none (the accounts he
// added on the device stay there).
// No value when the rows could not be read.
std::optional<nlohmann::json> shownBankItems(SimDatabase& db, int64_t agentId,
                                             const std::string& certiCode);

// Whether the pending application may be paid from the account: never from
// an account of another holder; from the account its code was asked for
// with; from any of the holder's own accounts once the holder confirmed the
// agent.
bool mayDebit(SimDatabase& db, const PendingPayment& pending, const std::string& account);

}  // namespace agentsim
