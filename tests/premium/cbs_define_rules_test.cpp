// The rules of the premium forms, on definitions made in the test.
#include "premium/cbs_define_rules.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Builds one valueList entry. coverageStr is set when given and otherwise left out, so the
// coverage options lack the member instead of holding an empty one.
json option(const char* key, int64_t min, int64_t max, const char* coverageStr = nullptr) {
  json o = {{"key", key}, {"value", std::string("选项") + key}, {"min", min}, {"max", max}};
  if (coverageStr) o["coverageStr"] = coverageStr;
  return o;
}

// Here min and max bound the parameter's own value and matter for age (18 to 60). The list
// parameters leave both at 0 and carry their limits in the options.
json param(const char* name, const char* viewType, json options = json::array(), int64_t min = 0,
           int64_t max = 0) {
  return {{"paramName", name},
          {"paramNameDesc", name},
          {"paramValueDesc", "请选择"},
          {"viewType", viewType},
          {"min", min},
          {"max", max},
          {"valueList", options}};
}

// Age 18-60; coverage 20 (18-50), 30 (18-40), 105 (18-60); charges 0 and 10
// for every coverage up to 50 and 40, 20 only for the 30-year cover.
std::shared_ptr<CbsProductDefineVO> adult() {
  // The order matters to the tests below, which reach entries by position: age 0, gender 1,
  // coverage 2, charge 3. In a coverageStr, "20-18#50" ties the charge to coverage 20 for ages
  // from 18 to 50, with commas between such entries.
  json list = json::array(
      {param("age", "01", json::array(), 18, 60), param("gender", "02"),
       param("coverage", "02",
             json::array({option("20", 18, 50), option("30", 18, 40), option("105", 18, 60)})),
       param("charge", "02",
             json::array({option("0", 0, 0, "20-18#50,30-18#40,105-18#60"),
                          option("10", 0, 0, "20-18#50,30-18#40"),
                          option("20", 0, 0, "30-18#40")}))});
  return CbsProductDefineVO::initWithDictionary({{"productId", 30412}, {"list", list}});
}

// Writes the value without any check, so a test can store one that the rules refuse. The name must
// exist in the list, as the result of firstParam is dereferenced directly.
void set(CbsProductDefineVO& define, const std::string& name, const std::string& value) {
  cbs_rules::firstParam(define, name)->paramValue = value;
}

// An option without a key turns into "?", which makes the comparison fail visibly instead of
// throwing.
std::vector<std::string> keys(const std::vector<cbs_rules::OptionPtr>& options) {
  std::vector<std::string> out;
  for (const auto& o : options) out.push_back(o->key.value_or("?"));
  return out;
}

TEST(CbsRules, PickListOptionsFollowAgeCoverageAndName) {
  struct Case {
    const char* age;
    const char* coverage;  // nullptr: none chosen
    const char* list;
    std::vector<std::string> expected;
  };
  // At 45, coverage 30 is gone because its range ends at 40. With coverage 30 already chosen, even
  // charge 0 goes, since its entry "30-18#40" does not reach 45 and its entries for 20 and 105 do
  // not count.
  const std::vector<Case> cases = {
      {"30", nullptr, "coverage", {"20", "30", "105"}},
      {"45", nullptr, "coverage", {"20", "105"}},
      {"55", nullptr, "coverage", {"105"}},
      {"-1", nullptr, "coverage", {}},
      {"30", "30", "charge", {"0", "10", "20"}},
      {"30", "20", "charge", {"0", "10"}},
      {"45", "30", "charge", {}},
      {"55", "105", "charge", {"0"}},
      {"-1", "20", "charge", {}},  // never for the age -1
      {"30", nullptr, "gender", {"M", "F"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " age " + c.age);
    // A fresh definition for each case, because set changes it and a coverage from one case would
    // leak into the next.
    auto define = adult();
    set(*define, "age", c.age);
    if (c.coverage) set(*define, "coverage", c.coverage);
    // The gender row has an empty valueList, so its M and F come from the rules and not from the
    // definition.
    EXPECT_EQ(keys(cbs_rules::pickOptions(*define, *cbs_rules::firstParam(*define, c.list))),
              c.expected);
  }
  auto gender = cbs_rules::pickOptions(*adult(), *cbs_rules::firstParam(*adult(), "gender"));
  EXPECT_EQ(gender[0]->value, "男");
  EXPECT_EQ(gender[1]->value, "女");

  // Without an age parameter every coverage shows; without a coverage
  // parameter no charge is filtered by coverage.
  auto noAge = adult();
  // Age stands first in the list, so erasing begin() removes it.
  noAge->list->erase(noAge->list->begin());
  EXPECT_EQ(keys(cbs_rules::pickOptions(*noAge, *cbs_rules::firstParam(*noAge, "coverage"))),
            (std::vector<std::string>{"20", "30", "105"}));
  auto noCoverage = adult();
  // Position 2 is the coverage.
  noCoverage->list->erase(noCoverage->list->begin() + 2);
  set(*noCoverage, "age", "45");
  // Without a coverage any entry may admit the charge by age. At 45, "20-18#50" admits 0 and 10,
  // while charge 20 has just "30-18#40" and drops out.
  EXPECT_EQ(
      keys(cbs_rules::pickOptions(*noCoverage, *cbs_rules::firstParam(*noCoverage, "charge"))),
      (std::vector<std::string>{"0", "10"}));
}

TEST(CbsRules, PickListRowsFitTheScreen) {
  // Three rows need less than the height allows, so the option count itself is the answer.
  EXPECT_EQ(cbs_rules::pickListRows(3, 568), 3);
  EXPECT_EQ(cbs_rules::pickListRows(30, 568), 11);  // (568 - 53) / 44 = 11.7
  // (480 - 53) / 44 = 9.7, cut down to 9 whole rows.
  EXPECT_EQ(cbs_rules::pickListRows(30, 480), 9);
  EXPECT_EQ(cbs_rules::pickListRows(0, 568), 0);
}

TEST(CbsRules, CheckObjInListOrder) {
  struct Case {
    std::map<std::string, std::string> values;
    bool ok;
    std::string message;
    int marked;
  };
  // The ages 17 and 61 lie just outside 18-60, and 18 is still accepted. The case with 61 alone
  // shows that age is reported before the unset coverage. In " 20\n" the surrounding white space
  // does not count. A marked value of 3 is the list position of the charge, -1 means that none is
  // marked.
  const std::vector<Case> cases = {
      {{{"age", "30"}, {"coverage", "30"}, {"charge", "20"}}, true, "", -1},
      {{{"age", "17"}, {"coverage", "30"}, {"charge", "20"}},
       false,
       "您输入的年龄不符合规则,请重新输入",
       -1},
      {{{"age", "61"}}, false, "您输入的年龄不符合规则,请重新输入", -1},
      {{{"age", "18"}, {"coverage", "30"}, {"charge", " 20\n"}}, true, "", -1},
      {{{"age", "30"}, {"coverage", "20"}, {"charge", "20"}},
       false,
       "您选择的缴费期间不符合规则,请重新选择",
       3},
      {{{"age", "45"}, {"coverage", "30"}, {"charge", "0"}},
       false,
       "您选择的保障期间不符合规则,请重新选择",
       -1},
      {{{"age", "30"}, {"coverage", "25"}, {"charge", "0"}},
       false,
       "您选择的保障期间不符合规则,请重新选择",
       -1},
  };
  for (const auto& c : cases) {
    auto define = adult();
    for (const auto& [name, value] : c.values) set(*define, name, value);
    const auto result = cbs_rules::checkObj(*define);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.markedCharge, c.marked);
  }

  // Coverage before charge: its own message, and no coverage skips the
  // charge check.
  auto coverageFirst = adult();
  // The charge now stands at position 2, ahead of the coverage. Coverage 25 matches no entry of
  // its coverageStr, so the charge is refused first and marked as 2.
  std::swap((*coverageFirst->list)[2], (*coverageFirst->list)[3]);
  set(*coverageFirst, "age", "30");
  set(*coverageFirst, "coverage", "25");
  set(*coverageFirst, "charge", "0");
  EXPECT_EQ(cbs_rules::checkObj(*coverageFirst).message, "您选择的缴费期间不符合规则,请重新选择");
  EXPECT_EQ(cbs_rules::checkObj(*coverageFirst).markedCharge, 2);
  auto noCoverage = adult();
  noCoverage->list->erase(noCoverage->list->begin() + 2);
  set(*noCoverage, "age", "30");
  set(*noCoverage, "charge", "nothing");
  // "nothing" is no charge key, yet it passes, as there is no coverage to hold it against.
  EXPECT_TRUE(cbs_rules::checkObj(*noCoverage).ok);

  // Without a "list" there is nothing to check, and that is an error of its own.
  auto empty = CbsProductDefineVO::initWithDictionary({{"productId", 1}});
  EXPECT_EQ(cbs_rules::checkObj(*empty).message, "请传递保费试算所需参数");
  auto emptyCoverage = adult();
  // The empty coverage list comes after the charge here. The charge lets the check go on, and the
  // coverage is refused because no option can match.
  cbs_rules::firstParam(*emptyCoverage, "coverage")->valueList = RecordList<SelectItemVO>();
  std::swap((*emptyCoverage->list)[2], (*emptyCoverage->list)[3]);
  set(*emptyCoverage, "age", "30");
  EXPECT_EQ(cbs_rules::checkObj(*emptyCoverage).message, "您选择的保障期间不符合规则,请重新选择");
}

TEST(CbsRules, FiguresAreShortened) {
  const std::vector<std::pair<double, const char*>> cases = {
      {1234.5678, "1234.5678"},   {1000, "1000"}, {12.5, "12.5"}, {0, "0"},
      {98765432.1, "98765432.1"}, {300, "300"},   {0.05, "0.05"}};
  // Six significant digits, the default of a stream, would turn 1234.5678 into 1234.57 and
  // 98765432.1 into exponent form. These cases pin the full figure.
  for (const auto& [value, text] : cases) EXPECT_EQ(cbs_rules::figureText(value), text) << value;
  // Zeros after the point are dropped, and the point goes with them when nothing is left behind
  // it.
  EXPECT_EQ(cbs_rules::changeFloat("0.000000"), "0");
  EXPECT_EQ(cbs_rules::changeFloat(""), "0");
  EXPECT_EQ(cbs_rules::changeFloat("1200"), "1200") << "no point: zeros stay";
}

TEST(CbsRules, MinimumPremiumsByCharge) {
  struct Case {
    const char* charge;
    int64_t minimum;
    const char* message;
  };
  // The charge reads as kind, underscore, years. A null message marks a charge without a minimum,
  // and the loop compares has_value() with that.
  const std::vector<Case> cases = {
      {"1_1", 100000, "输入保费最低趸交保费为10万元"},
      {"2_3", 10000, "输入保费最低期交保费为1万元"},
      {"2_5", 10000, "输入保费最低期交保费为1万元"},
      {"2_10", 3000, "输入保费最低期交保费为3000"},
      {"2_20", 0, nullptr},
      {"2", 0, nullptr},  // kind 2 without years: no minimum
      {"", 0, nullptr},
  };
  for (const auto& c : cases) {
    const auto minimum = cbs_rules::premiumMinimum(c.charge);
    EXPECT_EQ(minimum.has_value(), c.message != nullptr) << c.charge;
    // The minimum may be empty, so it is read only inside this check.
    if (minimum) {
      EXPECT_EQ(minimum->minimum, c.minimum);
      EXPECT_EQ(minimum->message, c.message);
    }
  }
}

}  // namespace
