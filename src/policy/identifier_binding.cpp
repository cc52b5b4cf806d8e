/*
 * Turns JSON members into label text and reads the loosely typed flags and codes of an answer.
 * bindLabels walks a container's direct subviews, looks each identifier up with memberOf and
 * formats what it finds with boundText. Missing members travel through as JSON null, so no step
 * needs an error path.
 */
#include "policy/identifier_binding.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/label.h"
#include "platform/ui/text_view.h"

namespace policy_binding {

namespace {

// The shortest text that reads back as the same double, without exponent.
std::string fractionText(double value) {
  // NaN and the infinities have no decimal form and show as empty text.
  if (!std::isfinite(value)) return {};
  char buf[512];
  // Tries rising precision until the text reads back equal: 0.1 stops at one digit, 1.25 at three.
  // Seventeen significant digits are enough for a double.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  // Written out in positional notation when %g chose an exponent.
  std::string text = buf;
  const auto e = text.find_first_of("eE");
  if (e == std::string::npos) return text;
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  const bool negative = !mantissa.empty() && mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits;
  // Where the decimal point stands among the digits; a mantissa without one has it at its end.
  // Adding the exponent then moves it.
  int point = static_cast<int>(mantissa.find('.'));
  if (point < 0) point = static_cast<int>(mantissa.size());
  for (char c : mantissa)
    if (c != '.') digits += c;
  point += exponent;
  std::string out;
  // 1e-07 gives point 1 - 7 = -6, so six zeros go before the digit: 0.0000001.
  if (point <= 0) {
    out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    // 120.0 is found as 1.2e+02: point 3 with digits "12", so one zero is added.
    out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<size_t>(point)) + "." +
          digits.substr(static_cast<size_t>(point));
  }
  return negative ? "-" + out : out;
}

}  // namespace

std::string boundText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "是" : "否";
  // Tested before the signed case, because is_number_integer also holds for unsigned values and
  // int64_t can't carry the largest of them.
  if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number_float()) return fractionText(value.get<double>());
  return {};
}

// Returns a reference into answer, or to a static null, so answer must outlive its use.
const nlohmann::json& memberOf(const nlohmann::json& answer, const std::string& name) {
  static const nlohmann::json kNull;
  if (!answer.is_object()) return kNull;
  auto it = answer.find(name);
  return it == answer.end() ? kNull : *it;
}

void bindLabels(platform::ui::View& container, const nlohmann::json& answer, bool textViews) {
  for (const auto& view : container.subviews()) {
    const std::string& name = view->restorationIdentifier();
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) {
      // A missing member writes the empty text, so a reused cell does not keep the previous row's
      // value.
      if (!name.empty()) label->setText(boundText(memberOf(answer, name)));
    } else if (auto text = std::dynamic_pointer_cast<platform::ui::TextView>(view);
               text && textViews) {
      text->setText(name.empty() ? std::string() : boundText(memberOf(answer, name)));
    }
  }
}

bool readsTrue(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (!value.is_string()) return false;
  // The first non-blank character decides alone: " yes" is true, "01" is false, and a blank text
  // falls through to false.
  for (char c : value.get_ref<const std::string&>()) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
  }
  return false;
}

bool codeIs200(const nlohmann::json& answer) {
  const auto& code = memberOf(answer, "code");
  // Text is compared exactly, so "200 " or "0200" does not match.
  if (code.is_string()) return code.get_ref<const std::string&>() == "200";
  if (code.is_number_integer() || code.is_number_unsigned()) return code.get<int64_t>() == 200;
  if (code.is_number_float()) return code.get<double>() == 200.0;
  return false;
}

}  // namespace policy_binding
