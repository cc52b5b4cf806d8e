/*
 * Simulates the bank's side of paying a first premium: it seeds holders, accounts and balances,
 * issues a six-digit code for an application, and moves the money. An application is stored by
 * recordPendingPayment, read back through findPendingPayment, and ends as paid or failed in
 * transfer; the database row's state column links these steps. The seed functions build on one
 * another: the tables come first, and the conversion from yuan to fen must follow the rows seeded
 * in yuan. The control endpoints read the sent codes, set balances and flip a flag held in process
 * memory rather than in the database.
 */
#include "first_premium_payments.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

#include "code_bounds.h"
#include "holder_accounts.h"
#include "money.h"
#include "platform/foundation/log.h"
#include "precollect_sales.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

// Money here is in fen. A balance must keep this much after the transfer.
constexpr int64_t kKeptBalanceFen = 1000;
// Accounts added on the device open with this balance.
constexpr int64_t kNewAccountBalanceFen = 10000000;

double epochTime() {
  return simTime();
}

// Formats in the host's local time zone and drops the seconds. localtime_r fills a buffer of the
// caller's, where localtime would share one among the server's threads.
std::string clockText(double seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// Codes are text because leading zeros count: a draw of 42 gives "000042". The generator is
// static, so it is seeded once per process and successive calls go on along one sequence.
std::string sixDigits() {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 999999);
  char text[8];
  std::snprintf(text, sizeof text, "%06d", digit(generator));
  return text;
}

// The banks' transfer limits, by core bank code, as the banks state them:
// the accounts on file and those added on a device answer to the same.
struct BankLimit {
  // The amount and the text state the same limit and must be changed together: 20000000 fen is
  // 200,000 yuan, the 20万元 of the first entry. The daily limit exists in the text alone.
  const char* bankCode;
  int64_t singleFen;
  const char* desc;
};
constexpr BankLimit kBankLimits[] = {
    {"1002", 20000000, "单笔限额20万元,单日限额50万元"},
    {"1003", 5000000, "单笔限额5万元,单日限额20万元"},
    {"1004", 5000000, "单笔限额5万元,单日限额10万元"},
    {"1005", 50000000, "单笔限额50万元,单日限额100万元"},
    {"1006", 5000000, "单笔限额5万元,单日限额20万元"},
    {"1007", 5000000, "单笔限额5万元,单日限额10万元"},
    {"1009", 5000000, "单笔限额5万元,单日限额10万元"},
    {"1010", 5000000, "单笔限额5万元,单日限额10万元"},
    {"1011", 5000000, "单笔限额5万元,单日限额20万元"},
    {"1014", 50000000, "单笔限额50万元,单日限额100万元"},
    {"1015", 5000000, "单笔限额5万元,单日限额10万元"},
    {"1016", 5000000, "单笔限额5万元,单日限额10万元"},
    {"1017", 5000000, "单笔限额5万元,单日限额10万元"},
    {"1018", 5000000, "单笔限额5万元,单日限额10万元"},
    {"2001", 2000000, "单笔限额2万元,单日限额5万元"},
};
// A bank the table does not name takes the smallest limit of any.
constexpr int64_t kUnknownBankSingleFen = 2000000;

// Gives a pointer into the constant table, which stays valid for the life of the process, or null
// for a bank the table does not name; callers must test for null.
const BankLimit* bankLimit(const std::string& bankCode) {
  for (const auto& limit : kBankLimits)
    if (bankCode == limit.bankCode) return &limit;
  return nullptr;
}

// A balance as the database holds it (stored as a number of fen).
int64_t balanceFen(const SqlValue& value) {
  // The balance column is declared REAL, so SQLite returns even whole numbers written to it as
  // floating point. Rounding to the nearest fen keeps a tiny representation error from costing a
  // whole one.
  if (std::holds_alternative<double>(value)) return std::llround(std::get<double>(value));
  return integerOf(value);
}

struct SeedItem {
  const char* certiCode;
  const char* account;
  const char* appBankCode;
  const char* coreBankCode;
  const char* bankName;
  const char* typeName;
  const char* type;
  const char* areaCode;
  const char* desc;
  const char* province;
  const char* proId;
  const char* city;
  const char* cityId;
  double balance;  // yuan, as the first steps seeded it
};

}  // namespace

// Must run before the other seed steps here, which alter or update its tables. The CREATE
// statements have no IF NOT EXISTS, so a second run on the same database returns false at the
// first table. Premiums and balances are in yuan at this stage.
bool seedFirstPremiumPayments(SimDatabase& db) {
  const char* tables[] = {
      "CREATE TABLE bank_holders (certi_code TEXT PRIMARY KEY, real_name TEXT NOT NULL)",
      "CREATE TABLE bank_items (item_id INTEGER PRIMARY KEY, certi_code TEXT NOT NULL,"
      " bank_account TEXT NOT NULL, app_bank_code TEXT, core_bank_code TEXT, bank_name TEXT,"
      " type_name TEXT, type TEXT, area_code TEXT, limit_desc TEXT, province TEXT, pro_id TEXT,"
      " city TEXT, city_id TEXT)",
      "CREATE TABLE bank_balances (bank_account TEXT PRIMARY KEY, balance REAL NOT NULL)",
      "CREATE TABLE payment_applications (policy_id INTEGER PRIMARY KEY, agent_id INTEGER NOT NULL,"
      " real_name TEXT NOT NULL, certi_code TEXT NOT NULL, mobile TEXT NOT NULL,"
      " prem INTEGER NOT NULL, state TEXT NOT NULL, code TEXT NOT NULL, code_time REAL NOT NULL,"
      " bank_account TEXT NOT NULL DEFAULT '', bank_code TEXT NOT NULL DEFAULT '',"
      " send_code TEXT NOT NULL, time TEXT NOT NULL)",
      "CREATE TABLE sms_outbox (sms_id INTEGER PRIMARY KEY, mobile TEXT NOT NULL,"
      " code TEXT NOT NULL, policy_id INTEGER NOT NULL, time TEXT NOT NULL)",
      "CREATE TABLE sim_switches (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
      "INSERT INTO bank_holders VALUES ('110105198503152321', '王芳')",
      "INSERT INTO bank_holders VALUES ('440106199201071865', '陈静')",
  };
  for (const char* sql : tables)
    if (!db.execute(sql)) return false;
  const SeedItem items[] = {
      {"110105198503152321", "6222020200112233445", "01", "1002", "中国工商银行", "借记卡", "1",
       "110000", "单笔限额20万元,单日限额50万元", "直辖市", "10", "北京市", "11", 500000},
      {"110105198503152321", "12-3456789012345", "02", "1003", "中国农业银行", "存折", "6",
       "110000", "单笔限额5万元,单日限额20万元", "直辖市", "10", "北京市", "11", 50},
      {"440106199201071865", "6217995800012345678", "15", "2001", "中国邮政储蓄银行", "借记卡", "1",
       "440100", "单笔限额2万元,单日限额5万元", "广东省", "44", "广州市", "4401", 80000},
  };
  // An item and its balance go in as a pair, joined later by the account number alone. The values
  // follow the column list by position, so a new column needs its place in both.
  for (const auto& i : items) {
    if (!db.execute("INSERT INTO bank_items (certi_code, bank_account, app_bank_code,"
                    " core_bank_code, bank_name, type_name, type, area_code, limit_desc, province,"
                    " pro_id, city, city_id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    {i.certiCode, i.account, i.appBankCode, i.coreBankCode, i.bankName, i.typeName,
                     i.type, i.areaCode, i.desc, i.province, i.proId, i.city, i.cityId}) ||
        !db.execute("INSERT INTO bank_balances VALUES (?, ?)", {i.account, i.balance}))
      return false;
  }
  return true;
}

// The limit follows the bank code passed in, not the account's row in bank_items, so it also works
// for accounts that are not on file. A code missing from the table gets 2000000 fen, that is
// 20,000 yuan.
int64_t singleLimitFen(const std::string& bankCode) {
  const BankLimit* limit = bankLimit(bankCode);
  return limit ? limit->singleFen : kUnknownBankSingleFen;
}

// Rewrites the text shown with the seeded accounts from the same table that singleLimitFen reads,
// so the wording and the enforced figure agree. Accounts of banks outside the table keep their
// text, and running it again changes nothing.
bool seedBankLimits(SimDatabase& db) {
  for (const auto& limit : kBankLimits)
    if (!db.execute("UPDATE bank_items SET limit_desc = ? WHERE core_bank_code = ?",
                    {limit.desc, limit.bankCode}))
      return false;
  return true;
}

// Pairs already found in payment_applications are added after the two fixed ones; OR IGNORE skips
// a pair present in both, which would otherwise break the primary key and fail the step. The
// default of 0 gives existing applications a count of wrong codes.
bool seedPaymentChecks(SimDatabase& db) {
  return db.execute(
             "CREATE TABLE agent_applicants (agent_id INTEGER NOT NULL, certi_code TEXT NOT NULL,"
             " PRIMARY KEY (agent_id, certi_code))") &&
         db.execute(
             "INSERT INTO agent_applicants VALUES (1024, '110105198503152321'),"
             " (1024, '440106199201071865')") &&
         db.execute(
             "INSERT OR IGNORE INTO agent_applicants SELECT DISTINCT agent_id, certi_code"
             " FROM payment_applications") &&
         db.execute(
             "ALTER TABLE payment_applications ADD COLUMN wrong_codes INTEGER NOT NULL DEFAULT 0");
}

std::string holderName(SimDatabase& db, const std::string& certiCode) {
  auto row = db.queryRow("SELECT real_name FROM bank_holders WHERE certi_code = ?", {certiCode});
  return row ? textOf((*row)[0]) : "";
}

namespace {

// What makes two requests for a code the same application: the holder,
// the insured and the products (not the mobile typed, nor the account).
std::string applicationKey(const nlohmann::json& application) {
  // Two requests match when this text is identical. The JSON library sorts object keys, so the
  // order in which fields were sent does not matter, but the order of elements inside an array
  // does: the same products listed the other way round make a different key. Other holder fields
  // are left out on purpose, so correcting a mobile number does not start a new application.
  const auto& holder = service::member(application, "holder");
  return service::compactJson(
      {{"holder",
        {{"certiCode", service::textValue(service::member(holder, "certiCode"))},
         {"realName", service::textValue(service::member(holder, "realName"))}}},
       {"insured", service::member(application, "insured")},
       {"products", service::member(application, "products")}});
}

}  // namespace

// Lookup, bounds check, row and sent code share one transaction, so a refused or failed request
// leaves no half-recorded application. The caller learns the outcome from the result: a policy id
// on success, a refusal text when the bounds forbid a code, neither when the database fails.
CodeRequest recordPendingPayment(SimDatabase& db, int64_t agentId,
                                 const nlohmann::json& application, int64_t premFen,
                                 const std::string& codeMobile, bool overLimit) {
  const auto& holder = service::member(application, "holder");
  const std::string certiCode = service::textValue(service::member(holder, "certiCode"));
  const std::string realName = service::textValue(service::member(holder, "realName"));
  const std::string account =
      service::textValue(service::member(service::member(application, "policy"), "bankAccount"));
  const std::string key = applicationKey(application);
  const std::string code = sixDigits();
  const double sentAt = epochTime();
  const CodeAsker asker{agentId, holderConfirmed(db, agentId, certiCode)};
  CodeRequest request;
  const bool ok = db.transaction([&] {
    // The same application still waiting for its payment (or after a failed
    // transfer) gets the new code; else the agent's application still
    // pending for the holder is replaced by this one; else it is new.
    auto waiting = db.queryRow(
        "SELECT policy_id FROM payment_applications WHERE agent_id = ? AND application_key = ?"
        " AND state IN ('pending', 'failed') ORDER BY policy_id DESC LIMIT 1",
        {agentId, key});
    // This second lookup accepts pending rows only. If an application for one product has failed
    // and the agent then asks with another product for the same holder, neither lookup finds it,
    // so the failed one stays available for the batch collection and a new row is made.
    if (!waiting)
      waiting = db.queryRow(
          "SELECT policy_id FROM payment_applications WHERE agent_id = ? AND certi_code = ?"
          " AND state = 'pending' ORDER BY policy_id DESC LIMIT 1",
          {agentId, certiCode});
    // Zero can stand for "no application yet" because ids handed out below start at 990001.
    const int64_t existing = waiting ? integerOf((*waiting)[0]) : 0;
    // No code goes out for an account over its limit: nothing to bound.
    if (!overLimit)
      request.refusal = codeRefusal(db, asker, existing, certiCode, codeMobile, sentAt);
    // The refusal text outlives the lambda in request, which is how the caller tells a refusal
    // from a database failure; both return false.
    if (!request.refusal.empty()) return false;
    int64_t id = existing;
    if (existing != 0) {
      // Wrong tries go on counting across its codes; the account is the one
      // chosen now.
      if (!db.execute(
              "UPDATE payment_applications SET real_name = ?, prem = ?, mobile = ?,"
              " code = ?, code_time = ?, state = 'pending', entered_account = ?,"
              " application_key = ?, time = ? WHERE policy_id = ?",
              {realName, premFen, codeMobile, code, sentAt, account, key, clockText(sentAt), id}))
        return false;
    } else {
      // With an empty table the maximum falls back to 990000, so the first application becomes
      // 990001. Reading the maximum and inserting belong in the same transaction, or two requests
      // could pick the same id.
      auto last = db.queryRow("SELECT COALESCE(MAX(policy_id), 990000) FROM payment_applications");
      if (!last) return false;
      id = integerOf((*last)[0]) + 1;
      const std::string sendCode = saleNumber(simDayText(0, "%Y%m%d"), id);
      if (!db.execute("INSERT INTO payment_applications (policy_id, agent_id, real_name,"
                      " certi_code, mobile, prem, state, code, code_time, send_code, time,"
                      " entered_account, application_key)"
                      " VALUES (?,?,?,?,?,?,'pending',?,?,?,?,?,?)",
                      {id, agentId, realName, certiCode, codeMobile, premFen, code, sentAt,
                       sendCode, clockText(sentAt), account, key}))
        return false;
    }
    // Set before either ending below, since both report the application. If the last statement
    // then fails, the id is cleared again after the transaction.
    request.policyId = id;
    // Over its limit, the application waits as a failed transfer would,
    // for the batch collection or another account.
    if (overLimit)
      return db.execute(
          "UPDATE payment_applications SET state = 'failed', code = '', bank_account = ?,"
          " bank_code = ? WHERE policy_id = ?",
          {account,
           service::textValue(service::member(service::member(application, "policy"), "bankCode")),
           id});
    // Recording the code comes last but inside the transaction: if it fails, the new code must not
    // remain on an application whose holder was not sent it.
    return recordSentCode(db, asker, id, certiCode, codeMobile, code, sentAt, clockText(sentAt));
  });
  if (!ok) {
    request.policyId.reset();
    return request;
  }
  // An application over the limit had its code blanked and nothing sent, so it must leave before
  // the log line that reports a sending.
  if (overLimit) return request;
  // The code itself only in the outbox ("/_sim/sms"), never in the log.
  platform::log("agentsim sms",
                "code for policy " + std::to_string(*request.policyId) + " sent to " + codeMobile);
  return request;
}

// Looks up by id alone, whatever the state, so paid and failed applications are returned too and
// callers must check the state themselves. The fields are read by position: a column added to the
// SELECT belongs at the end, or the indexes below shift.
std::optional<PendingPayment> findPendingPayment(SimDatabase& db, int64_t policyId) {
  auto row = db.queryRow(
      "SELECT policy_id, agent_id, mobile, prem, state, code, code_time, bank_account, bank_code,"
      " certi_code, entered_account FROM payment_applications WHERE policy_id = ?",
      {policyId});
  if (!row) return std::nullopt;
  const auto& r = *row;
  PendingPayment p;
  p.policyId = integerOf(r[0]);
  p.agentId = integerOf(r[1]);
  p.mobile = textOf(r[2]);
  p.premFen = integerOf(r[3]);
  p.state = textOf(r[4]);
  p.code = textOf(r[5]);
  // Keeps the fraction of a second when the column comes back as floating point, and still accepts
  // a value stored as an integer.
  p.codeTime = std::holds_alternative<double>(r[6]) ? std::get<double>(r[6])
                                                    : static_cast<double>(integerOf(r[6]));
  p.bankAccount = textOf(r[7]);
  p.bankCode = textOf(r[8]);
  p.certiCode = textOf(r[9]);
  p.enteredAccount = textOf(r[10]);
  return p;
}

// An unknown policy and an application over its limit both give "", the latter because its code
// was blanked.
std::string sentCode(SimDatabase& db, int64_t policyId) {
  auto p = findPendingPayment(db, policyId);
  return p ? p->code : "";
}

namespace {

// Atomic because the HTTP library runs handlers on several threads: one may set the flag while
// another reads it.
std::atomic<bool> gCodesIgnored{false};

}  // namespace

bool ignoreMode() {
  return gCodesIgnored;
}

// Changes the state alone. The bank account, bank code and paid time, which transfer writes
// together with the state, stay as they were.
void setPaymentState(SimDatabase& db, int64_t policyId, const std::string& state) {
  db.execute("UPDATE payment_applications SET state = ? WHERE policy_id = ?", {state, policyId});
}

std::string transfer(SimDatabase& db, int64_t policyId, const std::string& bankAccount,
                     const std::string& bankCode, int64_t premFen) {
  std::string reason;
  // The balance is read, judged and debited in one transaction, so that two transfers from the
  // same account do not both spend the same money.
  db.transaction([&] {
    // An account the bank does not know yet opens here as the holder's.
    db.execute("INSERT OR IGNORE INTO bank_balances VALUES (?, ?)",
               {bankAccount, kNewAccountBalanceFen});
    // Ties an account to the application's holder when it is not among the seeded bank items; the
    // holder's identity number is taken from the application row, so an unknown policy id adds
    // nothing.
    db.execute(
        "INSERT OR IGNORE INTO opened_accounts SELECT ?, certi_code FROM payment_applications"
        " WHERE policy_id = ? AND NOT EXISTS (SELECT 1 FROM bank_items WHERE bank_account = ?)",
        {bankAccount, policyId, bankAccount});
    auto row =
        db.queryRow("SELECT balance FROM bank_balances WHERE bank_account = ?", {bankAccount});
    const int64_t balance = row ? balanceFen((*row)[0]) : 0;
    // The limit is judged before the balance, so a premium that breaks both reports the limit. An
    // amount equal to the limit passes. For the balance, an account with 5000 fen can pay up to
    // 4000: a premium of 4001 needs 5001 and is turned down.
    if (premFen > singleLimitFen(bankCode))
      reason = "超出银行单笔限额,转账失败";
    else if (balance < premFen + kKeptBalanceFen)
      reason = "账户余额不足,转账失败";
    if (reason.empty()) {
      db.execute("UPDATE bank_balances SET balance = ? WHERE bank_account = ?",
                 {balance - premFen, bankAccount});
      db.execute(
          "UPDATE payment_applications SET state = 'paid', bank_account = ?,"
          " bank_code = ?, paid_time = ? WHERE policy_id = ?",
          {bankAccount, bankCode, simTime(), policyId});
    } else {
      db.execute(
          "UPDATE payment_applications SET state = 'failed', bank_account = ?,"
          " bank_code = ? WHERE policy_id = ?",
          {bankAccount, bankCode, policyId});
    }
    // A refused transfer also returns true, because its failed state and the account tried have to
    // be committed. The outcome reaches the caller through reason, not through the transaction's
    // result.
    return true;
  });
  return reason;
}

// The handlers keep a reference to the database, which must therefore outlive the server.
void addPaymentControl(httplib::Server& server, SimDatabase& db) {
  server.Get("/_sim/sms", [&db](const httplib::Request&, httplib::Response& res) {
    nlohmann::json sent = nlohmann::json::array();
    if (auto rows = db.query("SELECT mobile, code, policy_id, time FROM sms_outbox"
                             " ORDER BY sms_id"))
      for (const auto& r : *rows)
        sent.push_back({{"mobile", textOf(r[0])},
                        {"code", textOf(r[1])},
                        {"policyId", std::to_string(integerOf(r[2]))},
                        {"time", textOf(r[3])}});
    res.set_content(service::compactJson({{"sms", sent}}), kJson);
  });
  server.Post("/_sim/sms", [](const httplib::Request& req, httplib::Response& res) {
    // A body that does not parse becomes a JSON null, which fails the object test below and gets
    // the same 400 as a missing field.
    auto request = service::parseJson(req.body).value_or(nlohmann::json());
    if (!request.is_object() || !request.contains("ignore") || !request["ignore"].is_boolean()) {
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"ignore missing\"}", kJson);
      return;
    }
    gCodesIgnored = request["ignore"].get<bool>();
    res.set_content("{\"ok\":true}", kJson);
  });
  server.Post("/_sim/bank", [&db](const httplib::Request& req, httplib::Response& res) {
    auto request = service::parseJson(req.body).value_or(nlohmann::json());
    const std::string account =
        request.is_object() ? service::textValue(service::member(request, "bankAccount")) : "";
    // The amount must be a JSON number; a quoted "100" is turned down. It arrives in yuan and is
    // converted through its text form, so 123.45 is stored as 12345 fen.
    const auto balance =
        request.is_object() && request.contains("balance") && request["balance"].is_number()
            ? fenOf(service::textValue(request["balance"]))
            : std::nullopt;
    if (account.empty() || !balance) {
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"bankAccount and balance needed\"}", kJson);
      return;
    }
    // Also creates the row for an account not seen before. A later transfer then finds it and
    // keeps this balance instead of opening the account with the default one.
    db.execute("INSERT OR REPLACE INTO bank_balances VALUES (?, ?)", {account, *balance});
    res.set_content("{\"ok\":true}", kJson);
  });
}

// Must run exactly once, after the yuan rows are seeded: a second run would multiply by 100 again.
// ROUND is needed because yuan are held as floating point: 1.15 * 100 comes out just under 115.
bool seedPaymentFen(SimDatabase& db) {
  return db.execute("UPDATE payment_applications SET prem = prem * 100") &&
         db.execute("UPDATE bank_balances SET balance = ROUND(balance * 100)");
}

}  // namespace agentsim
