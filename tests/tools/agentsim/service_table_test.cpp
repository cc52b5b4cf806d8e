// agentsim's service table: one row a code, so that the row a reader finds is
// the only one there is (a second row of the same code would never answer,
// yet --help would list it).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "services/services.h"

namespace agentsim {
namespace {

TEST(ServiceTable, NamesEachCodeOnce) {
  std::map<std::string, int> rows;
  for (const auto& entry : serviceTable()) ++rows[entry.code];
  ASSERT_FALSE(rows.empty());
  for (const auto& [code, count] : rows) EXPECT_EQ(count, 1) << "code " << code;
  // Each row is the one its code finds.
  for (const auto& entry : serviceTable()) EXPECT_EQ(findService(entry.code), &entry) << entry.code;
}

}  // namespace
}  // namespace agentsim
