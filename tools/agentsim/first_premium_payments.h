#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sim_database.h"

namespace httplib {
class Server;
}

// The first premium of a pre-collection: the bank's side (holders, their
// accounts and balances), the pending applications with their SMS codes,
// and the transfer.
namespace agentsim {

// Seed step: the holders the bank knows, their accounts and balances, and
// the tables of pending applications, sent codes and switches.
bool seedFirstPremiumPayments(SimDatabase& db);

// The holder's name as the bank has it ("" when unknown).
std::string holderName(SimDatabase& db, const std::string& certiCode);
// Seed step: the agents' applicants and the count of wrong codes.
bool seedPaymentChecks(SimDatabase& db);
// Seed step: premiums and balances kept in whole fen (they were yuan).
bool seedPaymentFen(SimDatabase& db);

// A pre-collected application waiting for or past its payment.
struct PendingPayment {
  int64_t policyId = 0;
  int64_t agentId = 0;
  std::string mobile;   // where its latest code went
  int64_t premFen = 0;  // the period premium plus the additional premium
  std::string state;    // "pending", "paid", "failed", "batch"
  std::string code;
  double codeTime = 0;  // seconds since 1970
  std::string bankAccount;
  std::string bankCode;
  std::string certiCode;       // the holder's identity number
  std::string enteredAccount;  // the account its latest code was asked for with
};

// A fresh six-digit code for the application, sent to codeMobile (in the
// outbox), for premFen from the account its "policy" names, within the
// bounds of code_bounds.h: the same application still waiting for its
// payment (or after a failed transfer) gets the new code; another
// application of the agent for a holder with one pending replaces that one
// (its policy id, code and wrong tries go on); any other is recorded as a
// new pending application.
struct CodeRequest {
  std::optional<int64_t> policyId;  // the application's, when the code went out
  std::string refusal;              // why no code went out ("" on a failure)
};
// An application whose account is over its bank's single limit sends no
// code: it is recorded as a failed transfer (its policy id given), that
// the agent can leave to the batch collection ("5094").
CodeRequest recordPendingPayment(SimDatabase& db, int64_t agentId,
                                 const nlohmann::json& application, int64_t premFen,
                                 const std::string& codeMobile, bool overLimit = false);
std::optional<PendingPayment> findPendingPayment(SimDatabase& db, int64_t policyId);
// The most one transfer from an account of the bank may take, in fen.
int64_t singleLimitFen(const std::string& bankCode);
// Seed step: the accounts on file state their banks' limits.
bool seedBankLimits(SimDatabase& db);
// The code sent with the policy's latest request.
std::string sentCode(SimDatabase& db, int64_t policyId);
// Whether answers carry the code instead of sending it ("/_sim/sms"). A
// control's state: it lives in this process only, set while the controls
// are on, and a start without them finds it off.
bool ignoreMode();
void setPaymentState(SimDatabase& db, int64_t policyId, const std::string& state);

// The transfer from the account: "" when it went through (the balance is
// debited and the application paid), else the bank's reason (the
// application is marked failed with the account kept for a retry).
std::string transfer(SimDatabase& db, int64_t policyId, const std::string& bankAccount,
                     const std::string& bankCode, int64_t premFen);

// GET /_sim/sms: the codes sent {mobile, code, policyId, time}; POST
// /_sim/sms {"ignore": true|false}: answers carry the code instead.
// POST /_sim/bank {"bankAccount", "balance"}: sets an account's balance
// (in yuan, to the fen).
void addPaymentControl(httplib::Server& server, SimDatabase& db);

}  // namespace agentsim
