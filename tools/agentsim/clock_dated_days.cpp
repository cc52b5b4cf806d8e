/*
 * Moves the days held in existing rows into the kept form, in plain date columns, inside JSON
 * members and in one column of eight-digit days. Each such pass goes through changeColumn, which
 * reads a whole column and writes back only the texts its callback altered. The passes form one &&
 * chain, so the first failure skips the rest and is returned as false.
 */
#include "clock_dated_days.h"

#include <functional>
#include <initializer_list>
#include <string_view>

#include "product_catalogue.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// Each row's text column made anew by change, where it changes.
bool changeColumn(SimDatabase& db, const std::string& table, const std::string& column,
                  const std::function<std::string(const std::string&)>& change) {
  // Names cannot be bound as SQL parameters, so table and column are joined into the text and must
  // be fixed names from the code; the values themselves are bound.
  auto rows = db.query("SELECT rowid, " + column + " FROM " + table);
  if (!rows) return false;
  for (const auto& row : *rows) {
    if (isNull(row[1])) continue;
    const std::string before = textOf(row[1]);
    const std::string after = change(before);
    if (after != before &&
        !db.execute("UPDATE " + table + " SET " + column + " = ? WHERE rowid = ?", {after, row[0]}))
      return false;
  }
  return true;
}

bool keepColumnDays(SimDatabase& db, const std::string& table, const std::string& column) {
  return changeColumn(db, table, column, keptDay);
}

// A JSON column's members (and name and value rows) named so.
bool keepMemberDays(SimDatabase& db, const std::string& table, const std::string& column,
                    std::initializer_list<std::string_view> names) {
  return changeColumn(db, table, column, [&](const std::string& text) {
    auto members = service::parseJson(text);
    // Text that does not parse goes back unchanged, so changeColumn leaves its row alone.
    if (!members) return text;
    keepDays(*members, names);
    return service::compactJson(*members);
  });
}

// An application's day for the date criteria, once "yyyyMMdd".
std::string keptCompactDay(const std::string& text) {
  // Only eight plain digits are converted: "20240315" becomes "2024-03-15" before keptDay sees it.
  // Other text, empty included, stays as it is.
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return text;
  return keptDay(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2));
}

bool promotionsRunOn(SimDatabase& db) {
  // The new day comes from the promotion's id, not from the stored one; rows already starting with
  // "~" are passed over.
  for (int64_t id : {301, 302, 303})
    if (!db.execute("UPDATE promotions SET end_date = ? WHERE promotion_id = ? AND"
                    " end_date NOT LIKE '~%'",
                    {promotionEndDay(id), id}))
      return false;
  return true;
}

}  // namespace

bool seedClockDatedDays(SimDatabase& db) {
  // The favourites update copies view_time, so it must follow that column's own pass. It cuts at
  // the first space: "2024-03-15 10:20" gives ten characters, and the appended space lets a day
  // without a time through whole. Without the EXISTS, favourites that match no customer row would
  // be set to NULL.
  return keepColumnDays(db, "person_favourites", "collected_time") &&
         keepColumnDays(db, "product_customers", "view_time") &&
         keepColumnDays(db, "gift_orders", "submit_time") &&
         changeColumn(db, "applications", "apply_day", keptCompactDay) &&
         keepMemberDays(db, "applications", "members", {"applyDate", "acceptDate"}) &&
         keepMemberDays(db, "problem_items", "members", {"issueDate", "replyDeadline"}) &&
         keepMemberDays(db, "insurance_applications", "members", {"dueTime"}) &&
         keepMemberDays(db, "insurance_applications", "detail", {"投保日期"}) &&
         keepMemberDays(db, "problem_cases", "members", {"截止日期", "回销日期"}) &&
         // An online customer's favourite dates from the day she last
         // looked at the product.
         db.execute(
             "UPDATE person_favourites SET collected_time = (SELECT substr(view_time, 1,"
             " instr(view_time || ' ', ' ') - 1) FROM product_customers c WHERE c.favourite = 1"
             " AND c.user_id = person_favourites.user_id AND c.product_id ="
             " person_favourites.product_id) WHERE EXISTS (SELECT 1 FROM product_customers c"
             " WHERE c.favourite = 1 AND c.user_id = person_favourites.user_id AND c.product_id ="
             " person_favourites.product_id)") &&
         promotionsRunOn(db);
}

}  // namespace agentsim
