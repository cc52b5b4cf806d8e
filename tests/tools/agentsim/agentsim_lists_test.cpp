// agentsim's scripted paged lists, through the built executable.
#include <gtest/gtest.h>

#include "sim_exchange.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

// Sets scripted lists on a running agentsim and checks the pages that come back. SetUp starts a
// simulator for each test and trades a first "0000" exchange for the token and key kept in
// session_, which the later exchanges use. A test then scripts a list under a service code with
// setList and asks for that same code, usually through page().
class AgentSimListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = testenv::AgentSim::start();
    ASSERT_TRUE(sim_) << "agentsim did not start: " << testenv::AgentSim::executable();
    auto x = exchange(sim_->mainUrl(), "0000", {{"factoryOwner", "apple"}, {"deviceNo", "D-0009"}});
    ASSERT_TRUE(x.answer.has_value());
    session_ = {(*x.answer)["appToken"].get<std::string>(), (*x.answer)["key"].get<std::string>()};
  }

  // An exchange without a readable answer comes back as JSON null, so a test that indexes a const
  // result has to check is_object() first.
  nlohmann::json page(const std::string& code, const nlohmann::json& body) {
    auto x = exchange(sim_->mainUrl(), code, body, session_);
    return x.answer.value_or(nullptr);
  }

  static std::vector<int> rowNumbers(const nlohmann::json& rows) {
    std::vector<int> numbers;
    for (const auto& row : rows) numbers.push_back(row["rowNo"].get<int>());
    return numbers;
  }

  std::unique_ptr<testenv::AgentSim> sim_;
  Session session_;
};

TEST_F(AgentSimListTest, PagesThroughAScriptedListByPageNumber) {
  ASSERT_TRUE(sim_->setList({{"serviceCode", "9001"}, {"pageSize", 10}, {"totalCount", 23}}));
  struct Case {
    // Held as JSON so that a case can send a number, a numeric string or, as null, no pageNo at
    // all.
    nlohmann::json pageNo;
    std::vector<int> rows;
    int64_t reportedPage;
  };
  // With 10 rows a page and 23 in all, page 3 starts at (3 - 1) * 10 + 1 = 21 and stops at 23. A
  // page past the end is empty but still reports the number asked for, while -5 is reported as
  // page 1. The largest int64 would overflow if simply multiplied by the page size.
  const std::vector<Case> cases = {
      {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
      {"2", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 2},
      {3, {21, 22, 23}, 3},
      {4, {}, 4},
      {nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},  // missing: the first page
      {-5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
      {"9223372036854775807", {}, 9223372036854775807LL},  // far beyond the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageNo.dump());
    nlohmann::json body = nlohmann::json::object();
    if (!c.pageNo.is_null()) body["pageNo"] = c.pageNo;
    const auto answer = page("9001", body);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["code"], 200);
    EXPECT_EQ(answer["pageSize"], 10);
    EXPECT_EQ(answer["totalCount"], 23);
    EXPECT_EQ(rowNumbers(answer["list"]), c.rows);
    EXPECT_EQ(answer["pageNo"], c.reportedPage);
  }
  EXPECT_EQ(page("9001", {{"pageNo", 3}})["list"][0]["title"], "第21条");
}

TEST_F(AgentSimListTest, GivenRowsUnderTheirKeyEmptyListsAndClearing) {
  // No totalCount is given, so the 3 expected below comes from the rows themselves; page 2 of size
  // 2 holds just the third.
  ASSERT_TRUE(sim_->setList({{"serviceCode", "9002"},
                             {"pageSize", 2},
                             {"listKey", "messageList"},
                             {"rows", {{{"id", "a"}}, {{"id", "b"}}, {{"id", "c"}}}}}));
  auto second = page("9002", {{"pageNo", 2}});
  EXPECT_EQ(second["totalCount"], 3);
  ASSERT_EQ(second["messageList"].size(), 1u);
  EXPECT_EQ(second["messageList"][0]["id"], "c");

  // Without a listKey the rows are expected under "list", present as an empty array even when
  // there are none.
  ASSERT_TRUE(sim_->setList({{"serviceCode", "9003"}, {"totalCount", 0}}));
  auto empty = page("9003", {{"pageNo", 1}});
  EXPECT_EQ(empty["code"], 200);
  EXPECT_TRUE(empty["list"].is_array());
  EXPECT_TRUE(empty["list"].empty());

  // A list that cannot be paged is refused and changes nothing.
  EXPECT_FALSE(sim_->setList({{"serviceCode", "9003"}, {"pageSize", 0}}));
  EXPECT_FALSE(sim_->setList({{"serviceCode", "9003"}, {"rows", "abc"}}));
  EXPECT_FALSE(sim_->setList({{"pageSize", 10}}));

  // "none" withdraws the list of this one code, which then answers 201; 9003 keeps its list until
  // clearLists.
  ASSERT_TRUE(sim_->setList({{"serviceCode", "9002"}, {"list", "none"}}));
  EXPECT_EQ(page("9002", {{"pageNo", 1}})["code"], 201);
  ASSERT_TRUE(sim_->clearLists());
  EXPECT_EQ(page("9003", {{"pageNo", 1}})["code"], 201);
}

// Under the fault that trickles an answer a byte at a time, a scripted
// list's answer, made whole for it, comes whole.
TEST_F(AgentSimListTest, ATrickledListComesWhole) {
  // Three rows fit on one page of five, and their ids are multi-byte characters, so a byte-wise
  // trickle also splits characters.
  ASSERT_TRUE(sim_->setList({{"serviceCode", "9004"},
                             {"pageSize", 5},
                             {"rows", {{{"id", "甲"}}, {{"id", "乙"}}, {{"id", "丙"}}}}}));
  ASSERT_TRUE(sim_->setFault(
      {{"serviceCode", "9004"}, {"fault", "trickle"}, {"seconds", 0}, {"times", 1}}));
  const auto answer = page("9004", {{"pageNo", 1}});
  ASSERT_TRUE(answer.is_object()) << "no readable answer";
  EXPECT_EQ(answer["list"], (nlohmann::json{{{"id", "甲"}}, {{"id", "乙"}}, {{"id", "丙"}}}));
}

// A page of 3,000 made-up customers, some 1.5 MB of text written a row at a
// time and enciphered as it is sent (its gzip bytes in several blocks),
// comes whole and in order.
TEST_F(AgentSimListTest, ALongPageComesWholeAndInOrder) {
  ASSERT_TRUE(sim_->setList({{"serviceCode", "5074"},
                             {"pageSize", 3000},
                             {"totalCount", 7000},
                             {"listKey", "customerList"},
                             {"rowShape", "customer"}}));
  // Calls exchange directly because page() has no way to pass the longer timeout.
  auto x = exchange(sim_->mainUrl(), "5074", {{"pageNo", 2}}, session_, {.timeout = 60});
  ASSERT_TRUE(x.answer) << "no readable answer";
  EXPECT_EQ((*x.answer)["totalCount"], 7000);
  const auto& rows = (*x.answer)["customerList"];
  ASSERT_EQ(rows.size(), 3000u);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Page 2 begins at overall row 3001, so ids run from 1003001 to 1006000 at index 2999. ASSERT
    // stops at the first bad row instead of reporting thousands.
    ASSERT_EQ(rows[i]["customerId"], 1003001 + static_cast<int64_t>(i));
    ASSERT_EQ(rows[i]["certiCode"].get<std::string>().size(), 18u) << rows[i].dump();
  }
}

}  // namespace
}  // namespace simtest
