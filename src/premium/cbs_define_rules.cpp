/*
 * Reads a product's parameter list and derives from it what the forms offer, accept and print. The
 * coverage options depend on the age, and the charge options on both the coverage and the age, so
 * pickOptions and checkObj look those values up before they filter. Nothing is cached between
 * calls: each one reads the definition as it stands, and a changed age takes effect at the next
 * call. The remaining functions format figures and split charge codes.
 */
#include "premium/cbs_define_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "service/records/value_conversion.h"

namespace cbs_rules {

namespace {

int64_t intValue(const Text& text) {
  return text ? record_values::leadingInteger(*text) : 0;
}

bool named(const CbsParamVO& param, const char* name) {
  return param.paramName && *param.paramName == name;
}

std::vector<OptionPtr> optionsOf(const CbsParamVO& param) {
  if (!param.valueList) return {};
  return *param.valueList;
}

OptionPtr fixedOption(const char* key, const char* value) {
  auto option = std::make_shared<SelectItemVO>();
  option->key = key;
  option->value = value;
  return option;
}

// A missing value is compared as empty text, and an option without a key matches nothing.
bool keyMatches(const SelectItemVO& option, const Text& value) {
  return option.key && trimmed(*option.key) == trimmed(value.value_or(""));
}

}  // namespace

std::vector<ParamPtr> parameters(const CbsProductDefineVO& define) {
  if (!define.list) return {};
  return *define.list;
}

// The loop runs on after a match, so of several "age" parameters the last one wins, unlike
// firstParam, which stops at the first.
int64_t ageValue(const CbsProductDefineVO& define) {
  int64_t age = 0;
  for (const auto& p : parameters(define))
    if (p && named(*p, "age")) age = intValue(p->paramValue);
  return age;
}

Text coverageValue(const CbsProductDefineVO& define) {
  Text coverage;
  for (const auto& p : parameters(define))
    if (p && named(*p, "coverage")) coverage = p->paramValue;
  return coverage;
}

int checkCbsParaVO(const CbsProductDefineVO& define, const std::string& name) {
  const auto list = parameters(define);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && named(*list[i], name.c_str())) return static_cast<int>(i);
  return -1;
}

ParamPtr firstParam(const CbsProductDefineVO& define, const std::string& name) {
  const int index = checkCbsParaVO(define, name);
  return index < 0 ? nullptr : parameters(define)[static_cast<size_t>(index)];
}

std::vector<OptionPtr> pickOptions(const CbsProductDefineVO& define, const CbsParamVO& param) {
  const int64_t age = ageValue(define);
  std::vector<OptionPtr> options;
  if (named(param, "coverage")) {
    // ageValue gives 0 both for an age of 0 and for no age at all, so the presence of the
    // parameter is checked separately; without one the filter is skipped.
    const bool hasAge = checkCbsParaVO(define, "age") >= 0;
    for (const auto& o : optionsOf(param))
      if (o && (!hasAge || o->isCanSelectCoverage(age))) options.push_back(o);
  } else if (named(param, "charge")) {
    auto coverage = firstParam(define, "coverage");
    const Text key = coverage ? coverage->paramValue : Text();
    for (const auto& o : optionsOf(param))
      if (o && o->isCanSelectCharge(key, age)) options.push_back(o);
  } else if (named(param, "gender")) {
    options = {fixedOption("M", "男"), fixedOption("F", "女")};
  } else {
    options = optionsOf(param);
  }
  return options;
}

// On a screen 568 high, (568 - 53) / 44 is 11.7, so 20 options show 11 rows and 5 options show 5.
// The outer max keeps a very low screen from giving a negative count.
int pickListRows(size_t options, double screenHeight) {
  const int fit = static_cast<int>(std::floor((screenHeight - 33 - 20) / 44));
  return std::max(0, std::min(static_cast<int>(options), fit));
}

CheckResult checkObj(const CbsProductDefineVO& define) {
  const auto list = parameters(define);
  if (list.empty()) return {false, "请传递保费试算所需参数"};
  // Both values are remembered as the walk passes their parameters and looked up in the whole
  // definition when a dependent parameter comes first, so the check works in whatever order the
  // list has. An age of 0 means "not met yet".
  int64_t age = 0;
  Text coverageKey;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& p = list[i];
    if (!p) continue;
    if (named(*p, "age")) {
      age = intValue(p->paramValue);
      if (age < p->min || age > p->max) return {false, "您输入的年龄不符合规则,请重新输入"};
    } else if (named(*p, "charge")) {
      if (!coverageKey) coverageKey = coverageValue(define);
      // With no coverage value to test against, the charge passes unchecked.
      if (!coverageKey) continue;
      if (age == 0) age = ageValue(define);
      const auto options = optionsOf(*p);
      const bool admitted = std::any_of(options.begin(), options.end(), [&](const OptionPtr& o) {
        return o && o->isCanSelectCharge(coverageKey, age) && o->key &&
               *o->key == trimmed(p->paramValue.value_or(""));
      });
      // The index goes back with the message so that the form can mark this row; the other
      // failures leave it at -1.
      if (!admitted) return {false, "您选择的缴费期间不符合规则,请重新选择", static_cast<int>(i)};
    } else if (named(*p, "coverage")) {
      if (age == 0) age = ageValue(define);
      const auto options = optionsOf(*p);
      const bool admitted = std::any_of(options.begin(), options.end(), [&](const OptionPtr& o) {
        return o && o->isCanSelectCoverage(age) && keyMatches(*o, p->paramValue);
      });
      if (!admitted) return {false, "您选择的保障期间不符合规则,请重新选择"};
      coverageKey = p->paramValue;
    }
  }
  return {};
}

// 1234.5 is written "1234.500000" and comes out as "1234.5".
std::string figureText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return changeFloat(text);
}

std::string premiumLineText(double premium, int64_t premiumYear) {
  if (premiumYear <= 0) return "趸交保费" + figureText(premium) + "元";
  return "每期交费" + figureText(premium) + "元,缴纳" + std::to_string(premiumYear) + "期";
}

std::string changeFloat(const std::string& text) {
  std::string shortened = text;
  // Zeros are dropped only behind a point: "12.50" becomes "12.5" and "100.00" becomes "100",
  // while "100" keeps its zeros. "0.00" shrinks to "0" and has no digit from 1 to 9, which gives
  // "0" below.
  if (shortened.find('.') != std::string::npos) {
    while (!shortened.empty() && shortened.back() == '0') shortened.pop_back();
    if (!shortened.empty() && shortened.back() == '.') shortened.pop_back();
  }
  const bool hasDigit = shortened.find_first_of("123456789") != std::string::npos;
  return hasDigit ? shortened : "0";
}

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "2_10" splits into kind "2" and years "10" and gives 3000. Without an underscore the whole text
// is the kind, so a plain "1" still gets the single premium's minimum.
std::optional<PremiumMinimum> premiumMinimum(const std::string& charge) {
  const auto underscore = charge.find('_');
  const std::string kind = charge.substr(0, underscore);
  const std::string years = underscore == std::string::npos ? "" : charge.substr(underscore + 1);
  // A single premium is no yearly ("期交") one: the refusal says which it is.
  if (kind == "1") return PremiumMinimum{100000, "输入保费最低趸交保费为10万元"};
  if (kind == "2" && (years == "3" || years == "5"))
    return PremiumMinimum{10000, "输入保费最低期交保费为1万元"};
  if (kind == "2" && years == "10") return PremiumMinimum{3000, "输入保费最低期交保费为3000"};
  return std::nullopt;
}

}  // namespace cbs_rules
