#pragma once

#include <optional>
#include <string>
#include <vector>

// The seven identity-document types: codes "1" to "7" and their names.
struct CertificatesClass {
  static std::vector<std::string> certiNameS();
  static std::vector<std::string> certiCodes();
  // No value for no text, "" or a code (name) outside the table.
  static std::optional<std::string> returnCertiNameWith(const std::optional<std::string>& code);
  static std::optional<std::string> returnCodeWith(const std::optional<std::string>& name);
};
