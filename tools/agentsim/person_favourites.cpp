#include "person_favourites.h"

#include <cstdio>
#include <string>
#include <vector>

#include "product_catalogue.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

struct RetiredProduct {
  int64_t id;
  const char* type;
  const char* name;
  double newPrem;
};

// Products no longer sold, still kept by people who chose them before.
const RetiredProduct kRetiredProducts[] = {
    {1901, "04", "康宁终身寿险(2012版)", 356.5}, {1902, "03", "鸿运两全保险(分红型)", 1288},
    {1903, "02", "金色童年少儿保险", 980},       {1904, "01", "安心出行意外险(2016版)", 88},
    {1905, "04", "附加住院津贴保险", 168},       {1906, "03", "鑫享年金保险(分红型)", 6000},
    {1907, "04", "百万医疗保险(2020版)", 299},   {1908, "04", "定期寿险(2014版)", 520},
};

// How many favourites a recommended person keeps, by place in the agent's
// list: the first 23 (more than two pages), every fourth from the second
// three, the others none.
int64_t recommendedCount(int64_t position) {
  if (position == 0) return 23;
  return position % 4 == 1 ? 3 : 0;
}

// The day a favourite was kept, relative to the clock ("~D"): the first in
// a person's list the newest, each nine days before the one above.
std::string collectedDay(int64_t i) {
  return relativeDay(static_cast<int>(2 + i * 9));
}

bool keep(SimDatabase& db, int64_t userId, int64_t productId, int64_t position,
          const std::string& collected) {
  return db.execute("INSERT OR IGNORE INTO person_favourites VALUES (?, ?, ?, ?)",
                    {userId, productId, position, collected});
}

}  // namespace

bool seedPersonFavourites(SimDatabase& db) {
  if (!db.execute("ALTER TABLE products ADD COLUMN on_sale INTEGER NOT NULL DEFAULT 1") ||
      !db.execute("CREATE TABLE person_favourites (user_id INTEGER NOT NULL,"
                  " product_id INTEGER NOT NULL, position INTEGER NOT NULL,"
                  " collected_time TEXT NOT NULL, PRIMARY KEY (user_id, product_id))"))
    return false;
  for (const auto& p : kRetiredProducts)
    if (!db.execute("INSERT INTO products (product_id, type, name, old_prem, new_prem, slogan,"
                    " promotion_id, on_sale) VALUES (?, ?, ?, 0, ?, '本产品已停售', NULL, 0)",
                    {p.id, p.type, p.name, p.newPrem}))
      return false;
  // The catalogue in the order people keep it: the retired products first.
  auto products = db.query("SELECT product_id FROM products ORDER BY on_sale, product_id");
  if (!products || products->empty()) return false;
  std::vector<int64_t> catalogue;
  for (const auto& r : *products) catalogue.push_back(integerOf(r[0]));

  auto people = db.query("SELECT user_id, kind, position FROM people ORDER BY user_id");
  if (!people) return false;
  for (const auto& person : *people) {
    const int64_t userId = integerOf(person[0]);
    const int64_t position = integerOf(person[2]);
    if (textOf(person[1]) == "online") {
      // An online customer keeps what the product pages list her as keeping,
      // since the day she looked at it last.
      auto kept = db.query(
          "SELECT product_id, view_time FROM product_customers WHERE user_id = ? AND"
          " favourite = 1 ORDER BY product_id",
          {userId});
      if (!kept) return false;
      int64_t i = 0;
      for (const auto& k : *kept)
        if (!keep(db, userId, integerOf(k[0]), i++, textOf(k[1]).substr(0, textOf(k[1]).find(' '))))
          return false;
      continue;
    }
    const int64_t count = recommendedCount(position);
    const size_t start = count >= 23 ? 0 : static_cast<size_t>(position) % catalogue.size();
    for (int64_t i = 0; i < count && i < static_cast<int64_t>(catalogue.size()); ++i)
      if (!keep(db, userId, catalogue[(start + static_cast<size_t>(i)) % catalogue.size()], i,
                collectedDay(i)))
        return false;
  }
  return true;
}

std::optional<int64_t> favouriteTotal(SimDatabase& db, int64_t userId) {
  auto row = db.queryRow("SELECT COUNT(*) FROM person_favourites WHERE user_id = ?", {userId});
  if (!row) return std::nullopt;
  return integerOf((*row)[0]);
}

std::optional<nlohmann::json> favouritesPage(SimDatabase& db, int64_t userId, int64_t pageNo,
                                             int64_t pageSize) {
  nlohmann::json list = nlohmann::json::array();
  if (pageNo < 1) pageNo = 1;
  auto rows = db.query(
      "SELECT product_id, collected_time FROM person_favourites WHERE user_id = ?"
      " ORDER BY position LIMIT ? OFFSET ?",
      {userId, pageSize, (pageNo - 1) * pageSize});
  if (!rows) return std::nullopt;
  for (const auto& r : *rows) {
    auto product = productJson(db, integerOf(r[0]));
    if (!product) continue;
    (*product)["collectedTime"] = relativeDayText(textOf(r[1]));
    list.push_back(std::move(*product));
  }
  return list;
}

}  // namespace agentsim
