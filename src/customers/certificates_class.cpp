/*
 * One table of code and name pairs feeds both the two lists and the lookups in either direction,
 * so they cannot disagree.
 */
#include "customers/certificates_class.h"

#include <array>
#include <utility>

namespace {

// Row order is list order: index 2 gives "3" in one list and "护照" in the other. The size must
// match the rows, as a missing row would leave null pointers to build strings from.
constexpr std::array<std::pair<const char*, const char*>, 7> kTypes = {{
    {"1", "身份证"},
    {"2", "军人证"},
    {"3", "护照"},
    {"4", "出生证"},
    {"5", "异常身份证"},
    {"6", "回乡证"},
    {"7", "台胞证"},
}};

}  // namespace

std::vector<std::string> CertificatesClass::certiNameS() {
  std::vector<std::string> names;
  for (const auto& [code, name] : kTypes) names.emplace_back(name);
  return names;
}

std::vector<std::string> CertificatesClass::certiCodes() {
  std::vector<std::string> codes;
  for (const auto& [code, name] : kTypes) codes.emplace_back(code);
  return codes;
}

std::optional<std::string> CertificatesClass::returnCertiNameWith(
    const std::optional<std::string>& code) {
  if (!code || code->empty()) return std::nullopt;
  // Codes match as whole texts, so "01" finds nothing.
  for (const auto& [c, name] : kTypes)
    if (*code == c) return name;
  return std::nullopt;
}

std::optional<std::string> CertificatesClass::returnCodeWith(
    const std::optional<std::string>& name) {
  if (!name || name->empty()) return std::nullopt;
  for (const auto& [code, n] : kTypes)
    if (*name == n) return code;
  return std::nullopt;
}
