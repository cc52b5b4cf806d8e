/*
 * What an agent may see or debit hangs on a table of agent and holder pairs: seeding puts in the
 * first ones, recordConfirmation adds more, and both shownBankItems and mayDebit look there. Whose
 * an account is comes from bank_items and opened_accounts together. The seed step creates or
 * alters the tables used here, so it has to run before the other functions.
 */
#include "holder_accounts.h"

#include "sim_constants.h"

namespace agentsim {

namespace {

// The holder of an account as the bank knows it (its own accounts and those
// opened by a payment); "" for an account it does not know.
std::string accountHolder(SimDatabase& db, const std::string& account) {
  auto row = db.queryRow(
      "SELECT certi_code FROM bank_items WHERE bank_account = ?1"
      " UNION ALL SELECT certi_code FROM opened_accounts WHERE bank_account = ?1 LIMIT 1",
      {account});
  return row ? textOf((*row)[0]) : "";
}

}  // namespace

bool seedHolderAccounts(SimDatabase& db) {
  // Run in this order, stopping at the first that fails: both mobile updates need the column added
  // before them. A holder not named here keeps '', which mobileOnFile does not count as a mobile.
  const char* steps[] = {
      "ALTER TABLE bank_holders ADD COLUMN mobile TEXT NOT NULL DEFAULT ''",
      "UPDATE bank_holders SET mobile = '13812345678' WHERE certi_code = '110105198503152321'",
      "UPDATE bank_holders SET mobile = '13912345678' WHERE certi_code = '440106199201071865'",
      "CREATE TABLE holder_confirmations (agent_id INTEGER NOT NULL, certi_code TEXT NOT NULL,"
      " PRIMARY KEY (agent_id, certi_code))",
      "CREATE TABLE opened_accounts (bank_account TEXT PRIMARY KEY, certi_code TEXT NOT NULL)",
      "ALTER TABLE payment_applications ADD COLUMN entered_account TEXT NOT NULL DEFAULT ''",
      "ALTER TABLE payment_applications ADD COLUMN application_key TEXT NOT NULL DEFAULT ''",
      // Any holder an application named counted as the agent's applicant:
      // that list goes, and only the holders' own confirmations count.
      "DROP TABLE agent_applicants",
  };
  for (const char* sql : steps)
    if (!db.execute(sql)) return false;
  for (const char* certiCode : {"110105198503152321", "440106199201071865"})
    if (!db.execute("INSERT INTO holder_confirmations VALUES (?, ?)",
                    {kAgent01, std::string(certiCode)}))
      return false;
  return true;
}

std::optional<std::string> mobileOnFile(SimDatabase& db, const std::string& certiCode) {
  // A bank holder whose mobile is '' can still be found among the customers, where user_name is
  // taken as the mobile.
  auto row = db.queryRow(
      "SELECT mobile FROM bank_holders WHERE certi_code = ?1 AND mobile <> ''"
      " UNION ALL SELECT user_name FROM customers WHERE certi_code = ?1 AND user_name <> ''"
      " LIMIT 1",
      {certiCode});
  if (!row) return std::nullopt;
  return textOf((*row)[0]);
}

bool holderConfirmed(SimDatabase& db, int64_t agentId, const std::string& certiCode) {
  return db
      .queryRow("SELECT 1 FROM holder_confirmations WHERE agent_id = ? AND certi_code = ?",
                {agentId, certiCode})
      .has_value();
}

void recordConfirmation(SimDatabase& db, int64_t agentId, const std::string& certiCode) {
  // The pair is the primary key, so confirming a second time leaves the table as it was.
  db.execute("INSERT OR IGNORE INTO holder_confirmations VALUES (?, ?)", {agentId, certiCode});
}

std::optional<nlohmann::json> shownBankItems(SimDatabase& db, int64_t agentId,
                                             const std::string& certiCode) {
  nlohmann::json items = nlohmann::json::array();
  // The confirmation is tested inside the query, so an agent without one gets an empty array, the
  // same as for a holder without accounts.
  auto rows = db.query(
      "SELECT bank_account, app_bank_code, core_bank_code, bank_name, type_name, type, area_code,"
      " limit_desc, province, pro_id, city, city_id FROM bank_items WHERE certi_code = ?1"
      " AND EXISTS (SELECT 1 FROM holder_confirmations WHERE agent_id = ?2"
      " AND certi_code = ?1) ORDER BY item_id",
      {certiCode, agentId});
  if (!rows) return std::nullopt;
  // In the order of the selected columns: name k takes column k, so the two lists must change
  // together.
  static const char* const names[] = {
      "bankAccount",     "appBankCode", "coreBankCode", "bankCodeName",
      "accountTypeName", "accountType", "areaCode",     "desc",
      "province",        "proId",       "city",         "cityId"};
  for (const auto& r : *rows) {
    nlohmann::json item = nlohmann::json::object();
    for (size_t k = 0; k < std::size(names); ++k) item[names[k]] = textOf(r[k]);
    items.push_back(std::move(item));
  }
  return items;
}

bool mayDebit(SimDatabase& db, const PendingPayment& pending, const std::string& account) {
  const std::string holder = accountHolder(db, account);
  // An account with no known holder passes this line, but then only the match with the entered
  // account can allow it, as the last line asks for a known holder.
  if (!holder.empty() && holder != pending.certiCode) return false;
  if (account == pending.enteredAccount) return true;
  return !holder.empty() && holderConfirmed(db, pending.agentId, pending.certiCode);
}

}  // namespace agentsim
