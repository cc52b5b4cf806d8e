/*
 * Lists products from a table and works out their premiums from rules held in code. A row stores
 * the name of a form, and definitionList turns that name into the parameters a client fills in;
 * calculatePremium checks the filled values against the same list, so what is offered and what is
 * accepted stay in step. Checks run from age through gender, coverage and charge to amount, and
 * the first failure returns its error text. cardPrice runs the same calculation to find the lowest
 * premium of a product sold by sum insured. seedCalculableProducts creates the table, so it goes
 * before seedPrecollectProducts.
 */
#include "calculable_products.h"

#include <algorithm>
#include <cmath>

#include "money.h"
#include "service/codec/json_values.h"
#include "service/records/premium_records.h"

namespace agentsim {

namespace {

using nlohmann::json;

// The order matters: insertProducts binds its values and productOf reads its columns by position,
// so a new column has to be added in all three places.
constexpr const char* kProductColumns =
    "product_id, channel, type_code, product_name, form, prem_desc, slogan, is_prem_to_ins";

// Coverage options hold their age range in min and max. Charge options leave both 0 and list the
// ranges by coverage in coverageStr: "20-18#50,30-18#40" allows coverage 20 at ages 18 to 50 and
// coverage 30 at 18 to 40.
json option(const char* key, const char* value, int64_t min = 0, int64_t max = 0,
            const char* coverageStr = "") {
  return {{"key", key}, {"value", value}, {"min", min}, {"max", max}, {"coverageStr", coverageStr}};
}

// Each member is written even when it has no use for the parameter, because the lookups below read
// members without testing that they exist.
json param(const char* name, const char* caption, const char* prompt, const char* inputType,
           const char* viewType, int64_t min = 0, int64_t max = 0, json options = json::array(),
           const char* value = "") {
  return {{"paramName", name},
          {"paramNameDesc", caption},
          {"paramValue", value},
          {"paramValueDesc", prompt},
          {"paramValueArray", ""},
          {"inputType", inputType},
          {"viewType", viewType},
          {"max", max},
          {"min", min},
          {"valueList", std::move(options)}};
}

json age(int64_t min, int64_t max) {
  return param("age", "被保人年龄", "请输入年龄", "03", "01", min, max);
}
json gender() {
  return param("gender", "被保人性别", "请选择", "01", "02", 0, 0,
               json::array({option("M", "男"), option("F", "女")}));
}
json amountField(const char* caption) {
  // The caption decides the prompt, but the parameter is named "amount" either way, so
  // calculatePremium reads a premium and a sum insured from the same place.
  return param("amount", caption, std::string(caption) == "保费" ? "请输入保费" : "请输入保额",
               "03", "01");
}
json job(const char* name, const char* caption) {
  return param(name, caption, "请选择职业", "01", "08");
}

json coverage(json options) {
  return param("coverage", "保障期间", "请选择保障期间", "01", "02", 0, 0, std::move(options));
}
json charge(json options, const char* caption = "缴费期间") {
  const std::string prompt = std::string("请选择") + caption;
  return param("charge", caption, prompt.c_str(), "01", "02", 0, 0, std::move(options));
}

// Coverage and payment periods of the adult products.
json adultCoverage() {
  return coverage(json::array({option("20", "20年", 18, 50), option("30", "30年", 18, 40),
                               option("40", "40年", 18, 25), option("105", "至105岁", 18, 60)}));
}
// These ranges can be narrower than the coverage's own: coverage 105 is open to age 60, but to 55
// with 10 yearly payments and to 50 with 20. Coverage 20 is absent from the last entry, so it
// cannot be paid over 20 years.
json adultCharge() {
  return charge(json::array({option("0", "趸交", 0, 0, "20-18#50,30-18#40,40-18#25,105-18#60"),
                             option("10", "10年交", 0, 0, "20-18#50,30-18#40,40-18#25,105-18#55"),
                             option("20", "20年交", 0, 0, "30-18#40,40-18#25,105-18#50")}));
}

// Each branch must include coverage, charge and amount, which calculatePremium dereferences
// without a null test; age and gender may be left out. A form name that matches no branch gets the
// pre-collection list at the end.
json definitionList(const std::string& form) {
  if (form == "adult_full") {
    // The parameters after the amount are shown to the client but play no part in the premium.
    return json::array({age(18, 60), gender(), adultCoverage(), adultCharge(), amountField("保额"),
                        job("job", "职业"),
                        param("startDate", "生效日期", "请选择日期", "01", "04"),
                        param("area", "投保地区", "请选择地区", "01", "07"),
                        param("autoRenew", "自动续保", "", "01", "09", 0, 0, json::array(), "N"),
                        // The risk level follows the occupation: a read-only row
                        // that carries its value and asks for nothing.
                        param("riskLevel", "风险等级", "", "01", "03", 0, 0, json::array(), "1")});
  }
  if (form == "adult") {
    return json::array(
        {age(18, 60), gender(), adultCoverage(), adultCharge(), amountField("保额")});
  }
  if (form == "child") {
    return json::array(
        {age(0, 17), gender(),
         coverage(json::array({option("20", "20年", 0, 17), option("25", "至25岁", 0, 17)})),
         charge(json::array({option("0", "趸交", 0, 0, "20-0#17,25-0#17"),
                             option("10", "10年交", 0, 0, "20-0#17,25-0#15")})),
         amountField("保额")});
  }
  if (form == "no_age") {
    // With no age asked, calculatePremium assumes 30, and the ranges of 0 to 200 let that age
    // through.
    return json::array(
        {gender(),
         coverage(json::array({option("10", "10年", 0, 200), option("20", "20年", 0, 200)})),
         charge(json::array({option("0", "趸交", 0, 0, "10-0#200,20-0#200"),
                             option("5", "5年交", 0, 0, "10-0#200,20-0#200")})),
         amountField("保额")});
  }
  if (form == "two_jobs") {
    return json::array({age(18, 60), gender(), adultCoverage(), adultCharge(), amountField("保额"),
                        job("job", "被保人职业"), job("holderJob", "投保人职业")});
  }
  // The pre-collection products: the insured's age and gender come from an
  // identity number; charges are "kind_years" (kind 1 single, 2 yearly).
  const bool byPremium = form == "precollect_premium";
  // Both pre-collection forms share this list and differ in the caption and prompt of the amount.
  // Ten yearly payments go with coverage 20 alone, up to age 55.
  return json::array(
      {age(18, 65), gender(),
       coverage(json::array({option("10", "10年", 18, 65), option("20", "20年", 18, 60)})),
       charge(json::array({option("1_1", "趸交", 0, 0, "10-18#65,20-18#60"),
                           option("2_3", "3年交", 0, 0, "10-18#65,20-18#60"),
                           option("2_5", "5年交", 0, 0, "10-18#65,20-18#60"),
                           option("2_10", "10年交", 0, 0, "20-18#55")}),
              "缴费方式"),
       amountField(byPremium ? "保费" : "保额"), job("jobCode", "职业")});
}

struct Seed {
  int64_t id;
  const char* type;
  const char* name;
  const char* form;
  const char* premDesc;
  const char* slogan;
};

// Stops at the first failed insert and does not remove the rows already added by this call.
bool insertProducts(SimDatabase& db, const char* channel, std::initializer_list<Seed> seeds) {
  for (const auto& s : seeds) {
    if (!db.execute(std::string("INSERT INTO calc_products (") + kProductColumns +
                        ") VALUES (?,?,?,?,?,?,?,?)",
                    {s.id, channel, s.type, s.name, s.form, s.premDesc, s.slogan, "N"}))
      return false;
  }
  return true;
}

CalcProduct productOf(const SqlRow& r) {
  return {integerOf(r[0]), textOf(r[1]), textOf(r[2]), textOf(r[3]),
          textOf(r[4]),    textOf(r[5]), textOf(r[6]), textOf(r[7])};
}

// The value the filled definition gives a parameter ("" when missing).
std::string filledValue(const json& filled, const std::string& name) {
  // The filled list comes from the caller, so its shape is tested here. A missing list or
  // parameter reads as "", which the checks in calculatePremium refuse where the form asks for the
  // value; of duplicates, the first counts.
  const json& list = service::member(filled, "list");
  if (!list.is_array()) return {};
  for (const auto& p : list) {
    if (service::textValue(service::member(p, "paramName")) == name)
      return service::textValue(service::member(p, "paramValue"));
  }
  return {};
}

// The pointer refers into the list, so the caller must keep that list in a variable for as long as
// it uses the result.
const json* definitionParam(const json& list, const std::string& name) {
  for (const auto& p : list) {
    if (p["paramName"] == name) return &p;
  }
  return nullptr;
}

// Copies an option into the type whose isCanSelect methods apply the age rules; the caption is not
// carried over.
SelectItemVO itemOf(const json& option) {
  SelectItemVO item;
  item.key = option["key"].get<std::string>();
  item.min = option["min"].get<int64_t>();
  item.max = option["max"].get<int64_t>();
  item.coverageStr = option["coverageStr"].get<std::string>();
  return item;
}

const json* chosenOption(const json& param, const std::string& key) {
  for (const auto& o : param["valueList"]) {
    if (o["key"] == key) return &o;
  }
  return nullptr;
}

bool isWholeNumber(const std::string& text) {
  // Twelve digits at most keep the later sums within int64_t: an amount just under 10^12, times
  // 100 fen and 10 years, is about 10^15. Signs, points and blanks are refused.
  return !text.empty() && text.size() <= 12 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// Payment years of a charge key: "0" and "1_1" are single premiums.
int64_t paymentYears(const std::string& charge) {
  // The part after the underscore is the number of years for kind 2, so "2_5" gives 5. A key
  // without an underscore is the number itself: "20" gives 20.
  const auto underscore = charge.find('_');
  if (underscore != std::string::npos) {
    if (charge.substr(0, underscore) == "1") return 0;
    return service::integerValue(json(charge.substr(underscore + 1)));
  }
  return service::integerValue(json(charge));
}

// The smallest yearly premium of the premium-sold product, by charge.
int64_t minimumPremium(const std::string& charge) {
  // Amounts are in whole yuan. Single premiums are tested first because paymentYears gives 0 for
  // them, which would end in the last line as no minimum.
  if (charge.rfind("1_", 0) == 0) return 100000;
  const int64_t years = paymentYears(charge);
  if (years == 3 || years == 5) return 10000;
  if (years == 10) return 3000;
  return 0;
}

std::string minimumText(int64_t minimum) {
  // The two larger minimums are worded in units of ten thousand yuan; others are written out, so
  // 3000 becomes "3000元".
  if (minimum == 100000) return "10万元";
  if (minimum == 10000) return "1万元";
  return std::to_string(minimum) + "元";
}

// Said of the charge's premium: a single premium, or each yearly one.
std::string minimumRefusal(const std::string& charge, int64_t minimum) {
  const bool single = charge.rfind("1_", 0) == 0;
  return std::string("输入保费最低") + (single ? "趸交" : "期交") + "保费为" + minimumText(minimum);
}

// The yearly premium per 1000 of sum insured.
double ratePerThousand(const std::string& typeCode, int64_t age, const std::string& gender,
                       int64_t years) {
  // Example: type "02", age 30, "M", 20 years: 9.6 * (1 + 0.035 * 30) = 19.68, times 12 is 236.16,
  // divided by 20 and times 1.15 is about 13.58 yuan a year. Paying by the year costs 15% more in
  // total than a single premium, whatever the number of years.
  double base = typeCode == "01" ? 1.8 : typeCode == "02" ? 9.6 : typeCode == "03" ? 7.2 : 48.0;
  base *= 1 + 0.035 * static_cast<double>(age);
  if (gender == "F") base *= 0.92;
  // A single premium buys the whole cover at once; longer payment spreads it.
  return years <= 0 ? base * 12 : base * 12 / static_cast<double>(years) * 1.15;
}

}  // namespace

bool seedCalculableProducts(SimDatabase& db) {
  // The rows are inserted only if the table could be created, so a second run fails without
  // touching existing products.
  return db.execute(
             "CREATE TABLE calc_products (product_id INTEGER PRIMARY KEY, channel TEXT NOT NULL,"
             " type_code TEXT NOT NULL, product_name TEXT NOT NULL, form TEXT NOT NULL,"
             " prem_desc TEXT NOT NULL, slogan TEXT NOT NULL, is_prem_to_ins TEXT NOT NULL)") &&
         insertProducts(db, "trial",
                        {{10231, "01", "畅行无忧意外伤害保险", "adult_full", "", ""},
                         {10245, "01", "少儿安心意外伤害保险", "child", "", ""},
                         {20318, "02", "福寿安康终身寿险", "adult", "", ""},
                         {20326, "02", "定期守护定期寿险", "no_age", "", ""},
                         {30412, "03", "安康终身重大疾病保险", "adult", "", ""},
                         {30427, "03", "健康宝贝少儿重疾保险", "child", "", ""},
                         {30433, "03", "守护无忧医疗保险", "two_jobs", "", ""},
                         {40517, "04", "金色年华年金保险(分红型)", "adult", "", ""}});
}

bool seedPrecollectProducts(SimDatabase& db) {
  // These rows share the table with the trial products and are told apart by channel; product_id
  // is the primary key, so an id cannot be used in both channels.
  return insertProducts(
      db, "precollect",
      {{11148, "02", "稳盈两全保险(万能型)", "precollect_premium", "3000元",
        "保底收益,灵活领取,保障与储蓄兼得"},
       {11152, "04", "鑫福年年年金保险", "precollect_amount", "", "每年返还生存金,终身分享红利"}});
}

std::optional<std::vector<CalcProduct>> calcProducts(SimDatabase& db, const std::string& channel) {
  std::vector<CalcProduct> products;
  auto rows = db.query(std::string("SELECT ") + kProductColumns +
                           " FROM calc_products WHERE channel = ? ORDER BY type_code, product_id",
                       {channel});
  // A failed read gives no value, while a channel without products gives an empty list.
  if (!rows) return std::nullopt;
  for (const auto& row : *rows) products.push_back(productOf(row));
  return products;
}

std::optional<CalcProduct> findCalcProduct(SimDatabase& db, int64_t productId) {
  auto row = db.queryRow(
      std::string("SELECT ") + kProductColumns + " FROM calc_products WHERE product_id = ?",
      {productId});
  if (!row) return std::nullopt;
  return productOf(*row);
}

std::string cardPrice(const CalcProduct& product) {
  const json list = definitionList(product.form);
  const json* charges = definitionParam(list, "charge");
  if (!charges) return "";
  if (product.form == "precollect_premium") {
    // The premium every charge accepts: the largest of their minimums.
    int64_t price = 0;
    // For the seeded form the minimums are 100000, 10000, 10000 and 3000, so the card reads
    // "10万元", the one premium that meets them all.
    for (const auto& o : (*charges)["valueList"])
      price = std::max(price, minimumPremium(o["key"].get<std::string>()));
    return price > 0 ? minimumText(price) : "";
  }
  // Sold by sum insured: the lowest premium the form can be filled for,
  // the smallest sum at the youngest age, over its covers and charges.
  const json* ages = definitionParam(list, "age");
  const json* covers = definitionParam(list, "coverage");
  // The age stays a string because calculatePremium expects filled values as a client sends them.
  // The fallback of 30 is the age it assumes itself when the form asks for none.
  const std::string youngest = ages ? std::to_string((*ages)["min"].get<int64_t>()) : "30";
  std::optional<double> lowest;
  for (const auto& cover : covers ? (*covers)["valueList"] : json::array())
    for (const auto& o : (*charges)["valueList"]) {
      // "F" has the lower rate and 1000 is the smallest amount accepted, so each pair of coverage
      // and charge is tried at its cheapest. The seeded annuity 11152 comes to 9933 fen this way,
      // at age 18 with ten yearly payments.
      const json filled = {{"list",
                            {{{"paramName", "age"}, {"paramValue", youngest}},
                             {{"paramName", "gender"}, {"paramValue", "F"}},
                             {{"paramName", "coverage"}, {"paramValue", cover["key"]}},
                             {{"paramName", "charge"}, {"paramValue", o["key"]}},
                             {{"paramName", "amount"}, {"paramValue", "1000"}}}}};
      const auto result = calculatePremium(product, filled);
      // Pairs the rules forbid, such as coverage 20 paid over 20 years on the adult form, return
      // an error and are passed over.
      if (!result.answer) continue;
      const double premium = (*result.answer)["premium"].get<double>();
      if (!lowest || premium < *lowest) lowest = premium;
    }
  if (!lowest) return "";
  // The premium comes back in yuan as a double; rounding to whole fen removes any binary fraction
  // before it is formatted.
  return yuanText(std::llround(*lowest * 100)) + "元";
}

json productDefinition(const CalcProduct& product) {
  return {{"productId", product.productId}, {"list", definitionList(product.form)}};
}

PremiumResult calculatePremium(const CalcProduct& product, const json& filled) {
  const json list = definitionList(product.form);
  PremiumResult result;

  // Used when the form has no age parameter; the coverage and charge checks and the rate all need
  // some age.
  int64_t insuredAge = 30;
  if (auto p = definitionParam(list, "age")) {
    const std::string text = filledValue(filled, "age");
    insuredAge = service::integerValue(json(text));
    // The digit test comes first, so the parsed number counts only when the text was a plain whole
    // number. Both ends of the range are accepted.
    if (!isWholeNumber(text) || insuredAge < (*p)["min"].get<int64_t>() ||
        insuredAge > (*p)["max"].get<int64_t>()) {
      result.error = "被保人年龄不在投保范围内";
      return result;
    }
  }
  const std::string gender = filledValue(filled, "gender");
  if (definitionParam(list, "gender") && gender != "M" && gender != "F") {
    result.error = "请选择被保人性别";
    return result;
  }
  const std::string coverage = filledValue(filled, "coverage");
  // An empty or unknown key finds no option and is refused together with an age outside the
  // option's range, such as 45 for the adult coverage of 30 years, which ends at 40.
  const json* coverageOption = chosenOption(*definitionParam(list, "coverage"), coverage);
  if (!coverageOption || !itemOf(*coverageOption).isCanSelectCoverage(insuredAge)) {
    result.error = "保障期间不符合投保规则";
    return result;
  }
  const std::string charge = filledValue(filled, "charge");
  // Checked after the coverage because the allowed ages depend on both: at 58, coverage 105 passes
  // on the adult form, but paying it over 10 years is refused.
  const json* chargeOption = chosenOption(*definitionParam(list, "charge"), charge);
  if (!chargeOption || !itemOf(*chargeOption).isCanSelectCharge(coverage, insuredAge)) {
    result.error = "缴费期间不符合投保规则";
    return result;
  }
  const std::string amountText = filledValue(filled, "amount");
  // The error names what the form asked for, a premium or a sum insured, by reusing the caption.
  const std::string caption = (*definitionParam(list, "amount"))["paramNameDesc"];
  const int64_t entered = service::integerValue(json(amountText));
  // Zero and 1500 are refused alike; 1000 is the smallest amount that passes.
  if (!isWholeNumber(amountText) || entered <= 0 || entered % 1000 != 0) {
    result.error = caption + "须为1000元的正整数倍";
    return result;
  }

  const int64_t years = paymentYears(charge);
  // Premiums are reckoned in whole fen, as they are charged.
  int64_t premiumFen = 0;
  double sumInsured = 0;
  if (product.form == "precollect_premium") {
    const int64_t minimum = minimumPremium(charge);
    // The minimum applies to one payment, not to the total: 9000 a year over 5 years is refused
    // although 45000 is paid in all.
    if (entered < minimum) {
      result.error = minimumRefusal(charge, minimum);
      return result;
    }
    // Here the entered amount is the premium and the cover follows from it: 10000 a year for 5
    // years pays 50000, so the sum insured is 62500.
    premiumFen = entered * 100;
    const double paid = static_cast<double>(entered) * static_cast<double>(years <= 0 ? 1 : years);
    sumInsured = std::round(paid * 1.25);
  } else {
    sumInsured = static_cast<double>(entered);
    // The rate is in yuan per 1000 insured, so dividing the sum by 10 gives fen directly: 100000
    // at a rate of 13.5792 is 10000 * 13.5792 = 135792 fen, or 1357.92 yuan.
    premiumFen = std::llround(sumInsured / 10 *
                              ratePerThousand(product.typeCode, insuredAge, gender, years));
  }
  // The total multiplies the rounded premium, so it equals what the payments add up to: 135792 fen
  // over 20 years is 2715840. Zero years means a single payment, counted once.
  const int64_t totalFen = years <= 0 ? premiumFen : premiumFen * years;
  result.answer = json{{"productId", product.productId},
                       {"totalPerm", yuanNumber(totalFen)},
                       {"amount", sumInsured},
                       {"premiumYear", years},
                       {"premium", yuanNumber(premiumFen)}};
  return result;
}

}  // namespace agentsim
