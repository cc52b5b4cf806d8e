#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/records/premium_records.h"

// The rules both premium forms apply to a product's parameter definition:
// the values the forms read back, the options a pick list offers, and the
// check before a trial. They look only at the definition, so any form (or a
// test) can ask them.
namespace cbs_rules {

using ParamPtr = std::shared_ptr<CbsParamVO>;
using OptionPtr = std::shared_ptr<SelectItemVO>;

// The parameters in list order (none when the definition has no list).
std::vector<ParamPtr> parameters(const CbsProductDefineVO& define);

// The integer value of the last "age" parameter's value; 0 when none.
int64_t ageValue(const CbsProductDefineVO& define);
// The value of the last "coverage" parameter; no value when there is none.
Text coverageValue(const CbsProductDefineVO& define);
// The index of the first parameter of that name; -1 when there is none.
int checkCbsParaVO(const CbsProductDefineVO& define, const std::string& name);
// The first parameter of that name, or null.
ParamPtr firstParam(const CbsProductDefineVO& define, const std::string& name);

// The options a pick list offers for a parameter: "coverage" those the age
// admits (every one when the definition has no "age"), "charge" those the
// first coverage's value and the age admit, "gender" the fixed "M" 男 and
// "F" 女, any other name every option in order.
std::vector<OptionPtr> pickOptions(const CbsProductDefineVO& define, const CbsParamVO& param);

// The rows a pick list shows: min(options, (screen height - 53) / 44).
int pickListRows(size_t options, double screenHeight);

// The check before a trial, parameters in list order; the first failure
// ends it. `markedCharge` is the index of a charge parameter to mark.
struct CheckResult {
  bool ok = true;
  std::string message;
  int markedCharge = -1;
};
CheckResult checkObj(const CbsProductDefineVO& define);

// A figure written "%f" and shortened by changeFloat.
std::string figureText(double value);
// A trial result's premium line: "每期交费…元,缴纳N期" for premiums paid
// over periods; a single premium (no periods) is paid once, not each
// period: "趸交保费…元".
std::string premiumLineText(double premium, int64_t premiumYear);
// Drops trailing zeros after the point and the point itself when nothing
// follows it; a text left without a digit (or all zeros) becomes "0".
std::string changeFloat(const std::string& text);

// Text trimmed of blanks and line ends at both ends.
std::string trimmed(const std::string& text);

// The pre-collection product whose premium has a minimum by its charge.
inline constexpr int64_t kMinimumPremiumProduct = 11148;
// For a charge "kind_years" of that product: the smallest premium and its
// alert; no value when the charge sets none.
struct PremiumMinimum {
  int64_t minimum = 0;
  std::string message;
};
std::optional<PremiumMinimum> premiumMinimum(const std::string& charge);

}  // namespace cbs_rules
