/*
 * Seeds and serves the insurance products, their promotions and the customers who viewed them.
 * seedProductCatalogue creates and fills three tables, and seedCatalogueCards later moves products
 * to their cards and adds the women's products. productsWhere reads ids and has productJson build
 * each entry; the detail page uses productJson as well, so both show the same data. The two
 * customer lists share customerRows, which converts the stored relative view times at reading. The
 * people table must be filled before seedProductCatalogue runs.
 */
#include "product_catalogue.h"

#include <httplib.h>

#include <cstdio>
#include <string>
#include <utility>

#include "service/codec/json_values.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

struct DemoProduct {
  int64_t id;
  const char* type;
  const char* name;
  double oldPrem;
  double newPrem;
  const char* slogan;
};

const char* const kLongSlogan =
    "少儿教育金，守护孩子成长每一步。\n从幼儿园到大学，每个阶段都有一笔教育金。\n"
    "十八岁起领取大学教育金。\n二十二岁领取创业金。\n二十五岁领取婚嫁金。\n"
    "保单红利每年分配。\n意外身故给付保额的两倍。\n疾病身故返还所交保费。\n"
    "投保人豁免保费，保障不中断。\n保单可贷款，急用不愁。\n满期还有满期金。\n"
    "一份保障，三代受益。";

// Each under its card: "01" travel (安心出行), "02" children (爱心宝贝),
// "03" finance (快乐理财), "04" family protection (温馨保障), "05" women
// (关爱女性).
const DemoProduct kCatalogueProducts[] = {
    {1001, "04", "安康终身寿险", 0, 3650, "终身保障，身故或全残给付保额"},
    {1002, "03", "福满堂两全保险", 5200, 4800, "生存有返还，满期领取满期金"},
    {1003, "03", "金玉满堂年金保险", 0, 10000, "养老年金按年领取，活多久领多久"},
    {1004, "04", "守护定期寿险", 128.5, 99.9, "低保费高保障，家庭责任的担当"},
    {1101, "01", "畅行交通意外险", 0, 100, "飞机火车轮船汽车，出行全保障"},
    {1102, "01", "境外旅行意外险", 200, 150, "出境旅行意外身故伤残、境外医疗与紧急救援"},
    {1103, "01", "自驾游意外险", 0, 128.5, "自驾出行，车上人员意外与道路救援"},
    {1201, "02", "爱心宝贝少儿保险", 0, 1200, kLongSlogan},
    {1202, "02", "少儿重疾保险", 980, 880, "五十种重大疾病保障，确诊即赔"},
    {1203, "02", "学平险", 0, 50, "校内校外意外伤害与住院医疗"},
    {1204, "02", "少儿住院医疗", 300, 260, "住院费用按比例报销"},
    {1205, "02", "成长无忧两全保险", 0, 2400, "成长路上的全面保障"},
    {1301, "04", "住院医疗保险", 0, 580, "社保内外医疗费用均可报销"},
    {1302, "04", "重大疾病保险", 4500, 4200, "重疾确诊即赔，轻症豁免保费"},
    {1303, "04", "防癌保险", 0, 320, "专注癌症保障，保费低廉"},
};

// The women's products, added after the favourites were made.
const DemoProduct kWomensProducts[] = {
    {1401, "05", "女性安康疾病保险", 0, 360, "乳腺、宫颈等女性特定疾病确诊即赔"},
    {1402, "05", "丽人呵护两全保险", 1800, 1600, "女性疾病保障，满期返还所交保费"},
};

// The cards of the retired products (no card lists them; a favourite shows
// them).
const std::pair<int64_t, const char*> kRetiredProductCards[] = {
    {1901, "04"}, {1902, "03"}, {1904, "01"}, {1906, "03"}, {1908, "04"}};

// Promotion 301 offers the life products.
bool lifeProduct(int64_t id) {
  return id >= 1001 && id <= 1004;
}

// When a viewer last looked at the product: within the last four weeks,
// kept relative to the clock ("~D HH:MM").
std::string viewTime(int i) {
  // The time follows from the index alone, so seeding is repeatable: i = 0 is 1 day back at 08:00,
  // i = 5 is 6 days back at 13:35, and i = 12 is 13 days back at 08:24. Hours stay within 8 to 19.
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", 8 + i % 12, (i * 7) % 60);
  return relativeDay(1 + i % 28, text);
}

std::optional<nlohmann::json> customerRows(const std::optional<std::vector<SqlRow>>& rows) {
  // A failed query stays without a value, while a query without rows gives an empty array. The
  // positions below follow the column order of kCustomerQuery.
  if (!rows) return std::nullopt;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : *rows)
    list.push_back({{"userId", integerOf(r[0])},
                    {"userName", textOf(r[1])},
                    {"realName", textOf(r[2])},
                    {"viewTime", relativeDayText(textOf(r[3]))}});
  return list;
}

// Ends inside the WHERE clause, so callers append an AND condition or an ORDER BY, and bind the
// product before the agent.
constexpr const char* kCustomerQuery =
    "SELECT user_id, user_name, real_name, view_time FROM product_customers"
    " WHERE product_id = ? AND agent_id = ?";

}  // namespace

// Starts from product_customers, so a person who keeps the product but has no row there is not
// listed. The favourite column written by the seed plays no part.
std::optional<nlohmann::json> productFavourites(SimDatabase& db, int64_t productId,
                                                int64_t agentId) {
  // Listed as keeping it only while it is among her favourites.
  return customerRows(db.query(std::string(kCustomerQuery) +
                                   " AND user_id IN (SELECT user_id FROM person_favourites"
                                   " WHERE product_id = product_customers.product_id)"
                                   " ORDER BY user_id",
                               {productId, agentId}));
}

std::optional<nlohmann::json> productViewersPage(SimDatabase& db, int64_t productId,
                                                 int64_t agentId, int64_t page, int64_t pageSize) {
  // page counts from 1: page 2 with a pageSize of 10 skips 10 rows. Ordering by user_id keeps the
  // pages consistent, and a page past the end is an empty array.
  return customerRows(db.query(std::string(kCustomerQuery) + " ORDER BY user_id LIMIT ? OFFSET ?",
                               {productId, agentId, pageSize, (page - 1) * pageSize}));
}

// Negative counts lie ahead: 301 ends in 24 days, 302 in 9 and other ids in 38. The seed stores
// this relative form.
std::string promotionEndDay(int64_t promotionId) {
  // The promotions run on.
  return relativeDay(promotionId == 301 ? -24 : promotionId == 302 ? -9 : -38);
}

bool seedProductCatalogue(SimDatabase& db) {
  if (!db.execute("CREATE TABLE products (product_id INTEGER PRIMARY KEY, type TEXT NOT NULL,"
                  " name TEXT NOT NULL, old_prem REAL NOT NULL, new_prem REAL NOT NULL,"
                  " slogan TEXT NOT NULL, promotion_id INTEGER)") ||
      !db.execute(
          "CREATE TABLE product_customers (product_id INTEGER NOT NULL,"
          " agent_id INTEGER NOT NULL, user_id INTEGER NOT NULL, user_name TEXT NOT NULL,"
          " real_name TEXT NOT NULL, view_time TEXT NOT NULL, favourite INTEGER NOT NULL)") ||
      !db.execute("CREATE TABLE promotions (promotion_id INTEGER PRIMARY KEY, pic_id INTEGER,"
                  " title TEXT NOT NULL, end_date TEXT NOT NULL, description TEXT NOT NULL,"
                  " has_products INTEGER NOT NULL)"))
    return false;
  for (const auto& p : kCatalogueProducts) {
    // Promotion 302 offers an empty list.
    const SqlValue promotion = lifeProduct(p.id) ? SqlValue(int64_t{301}) : nullptr;
    // The seven values follow the column order of the CREATE above, so a new column there needs a
    // value here. on_sale is not among them and has to be added before seedCatalogueCards or
    // productsWhere runs.
    if (!db.execute("INSERT INTO products VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {p.id, p.type, p.name, p.oldPrem, p.newPrem, p.slogan, promotion}))
      return false;
  }
  // The viewers are agent01's online customers, so that each of them opens
  // its own account detail ("5053"). Product 1001: all 13 viewed it, 3 keep
  // it; 1201: 5 viewers and 2 favourites; 1303 none.
  auto online = db.query(
      "SELECT user_id, user_name, real_name FROM people WHERE agent_id = 1024 AND kind = 'online'"
      " ORDER BY position");
  // Ten is the least that works, as the second loop below reads entries 5 to 9.
  if (!online || online->size() < 10) return false;
  // i is the place in the calling loop, not in the customer list: entry 5 has i = 5 for product
  // 1001 but i = 0 for 1201, so its two view times differ.
  auto add = [&db](int64_t product, const SqlRow& c, int i, bool favourite) {
    return db.execute("INSERT INTO product_customers VALUES (?, 1024, ?, ?, ?, ?, ?)",
                      {product, c[0], c[1], c[2], viewTime(i), int64_t{favourite ? 1 : 0}});
  };
  for (size_t i = 0; i < online->size(); ++i)
    if (!add(1001, (*online)[i], static_cast<int>(i), i < 3)) return false;
  // The two favourites of 1201 are entries 5 and 6, so they are other people than the three of
  // product 1001.
  for (int i = 0; i < 5; ++i)
    if (!add(1201, (*online)[static_cast<size_t>(i) + 5], i, i < 2)) return false;
  const char* description =
      "春季健康保障月：活动期间投保指定产品享受保费优惠，详情请访问 http://www.example.com/spring "
      "或致电 4008-123-456 咨询。";
  return db.execute("INSERT INTO promotions VALUES (301, 9301, '春季健康保障月', ?, ?, 1)",
                    {promotionEndDay(301), description}) &&
         db.execute(
             "INSERT INTO promotions VALUES (302, 9302, '新春送好礼', ?, ?, 1)",
             {promotionEndDay(302), std::string("新春期间赠送体验卡，请致电 010-88886666。")}) &&
         db.execute("INSERT INTO promotions VALUES (303, 9303, '客户答谢会', ?, ?, 0)",
                    {promotionEndDay(303),
                     std::string("五月举办客户答谢会，报名请访问 http://www.example.com/thanks "
                                 "或拨打 13912345678。")});
}

// Premiums of catalogue products are left alone, and an UPDATE for an id that is not in the table
// changes nothing. INSERT OR IGNORE keeps a row that already exists, so the step can be repeated.
bool seedCatalogueCards(SimDatabase& db) {
  // A catalogue made before: each product moves under its own card.
  for (const auto& p : kCatalogueProducts)
    if (!db.execute("UPDATE products SET type = ?, name = ?, slogan = ? WHERE product_id = ?",
                    {p.type, p.name, p.slogan, p.id}))
      return false;
  for (const auto& [id, type] : kRetiredProductCards)
    if (!db.execute("UPDATE products SET type = ? WHERE product_id = ?", {type, id})) return false;
  for (const auto& p : kWomensProducts)
    if (!db.execute("INSERT OR IGNORE INTO products (product_id, type, name, old_prem, new_prem,"
                    " slogan, promotion_id, on_sale) VALUES (?, ?, ?, ?, ?, ?, NULL, 1)",
                    {p.id, p.type, p.name, p.oldPrem, p.newPrem, p.slogan}))
      return false;
  return true;
}

// column goes into the SQL text because a name cannot be bound as a value, so callers must pass a
// column of products. Products off sale are left out here, yet productJson still finds them by id.
std::optional<nlohmann::json> productsWhere(SimDatabase& db, const char* column,
                                            const SqlValue& value) {
  nlohmann::json list = nlohmann::json::array();
  auto rows = db.query(std::string("SELECT product_id FROM products WHERE ") + column +
                           " = ? AND on_sale = 1 ORDER BY product_id",
                       {value});
  if (!rows) return std::nullopt;
  for (const auto& r : *rows)
    if (auto product = productJson(db, integerOf(r[0]))) list.push_back(*product);
  return list;
}

std::optional<nlohmann::json> productJson(SimDatabase& db, int64_t productId) {
  auto row = db.queryRow(
      "SELECT product_id, name, old_prem, new_prem, slogan FROM products WHERE product_id = ?",
      {productId});
  if (!row) return std::nullopt;
  const auto& r = *row;
  // A whole premium such as 3650 may come back as an integer, so both number types end up as a
  // double.
  auto real = [](const SqlValue& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    return static_cast<double>(integerOf(v));
  };
  // Picture ids use the last three digits: product 1201 gets "5201" and "6201", so products 1000
  // apart would share pictures.
  return nlohmann::json{{"id", integerOf(r[0])},
                        {"name", textOf(r[1])},
                        {"oldPrem", real(r[2])},
                        {"newPrem", real(r[3])},
                        {"picId", std::to_string(5000 + integerOf(r[0]) % 1000)},
                        {"largePicId", std::to_string(6000 + integerOf(r[0]) % 1000)},
                        {"slogan", textOf(r[4])}};
}

void addProductPages(httplib::Server& server, SimDatabase& db) {
  // The handler keeps a reference to db, so db must outlive the server.
  server.Get("/vek/product/detail", [&db](const httplib::Request& req, httplib::Response& res) {
    const int64_t id = service::integerValue(req.get_param_value("productId"));
    auto product = productJson(db, id);
    // Without a product there is nothing to dereference below, so the 404 page has to return here.
    if (!product) {
      res.status = 404;
      res.set_content("<html><body><h3>产品不存在</h3></body></html>", "text/html; charset=utf-8");
      return;
    }
    char price[32];
    // Prints two decimals whatever is stored: 99.9 becomes ￥99.90 and 3650 becomes ￥3650.00.
    std::snprintf(price, sizeof price, "￥%.2f", (*product)["newPrem"].get<double>());
    res.set_content(
        "<html><head><meta charset=\"utf-8\"><title>" + (*product)["name"].get<std::string>() +
            "</title></head><body><h3>" + (*product)["name"].get<std::string>() +
            "</h3><img src=\"/vek/servlet/getPictureServlet?pictureId=" +
            (*product)["largePicId"].get<std::string>() + "\"><p>" +
            (*product)["slogan"].get<std::string>() + "</p><p>" + price + "</p></body></html>",
        "text/html; charset=utf-8");
  });
}

}  // namespace agentsim
