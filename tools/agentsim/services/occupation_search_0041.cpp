#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/local_file.h"
#include "services/services.h"

namespace agentsim {

namespace {

// The list is a few kilobytes; a file far past it is no list.
constexpr size_t kMaxJobsBytes = size_t{1} << 20;

// The occupations of the application's reference list (code, name).
const std::vector<std::pair<std::string, std::string>>& occupations() {
  static const std::vector<std::pair<std::string, std::string>> list = [] {
    std::vector<std::pair<std::string, std::string>> rows;
    // Read through the opener, as every file the server reads.
    const auto file = platform::readLocalFile(AGENTSIM_JOBS_CSV, kMaxJobsBytes);
    std::istringstream in(file.bytes);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::string field;
      bool quoted = false;
      for (char c : line) {
        if (c == '"') {
          quoted = !quoted;
        } else if (c == ',' && !quoted) {
          fields.push_back(field);
          field.clear();
        } else if (c != '\r') {
          field += c;
        }
      }
      fields.push_back(field);
      if (fields.size() >= 2) rows.emplace_back(fields[0], fields[1]);
    }
    return rows;
  }();
  return list;
}

}  // namespace

// "0041": the occupations whose name contains "jobName", as "jobs"
// [{className, jobCode}].
nlohmann::json occupationSearch(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  const std::string keyword = bodyText(call, "jobName");
  nlohmann::json jobs = nlohmann::json::array();
  if (!keyword.empty()) {
    for (const auto& [code, name] : occupations()) {
      if (name.find(keyword) != std::string::npos)
        jobs.push_back({{"className", name}, {"jobCode", code}});
    }
  }
  return accepted({{"jobs", jobs}});
}

}  // namespace agentsim
