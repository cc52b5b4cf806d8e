// When the customer book's cache is written and when not: no list is
// written once the application's end has begun (the end waits only for the
// writes begun before it), and a list asked for before a sign-out cleared
// the cache is not written after it; either way the cache keeps what it had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/background.h"
#include "service/data/data_base_shared_instance.h"

// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace customer_cache_writes_test {

constexpr int kOld = DataBaseSharedInstance::kOldCustomers;

std::shared_ptr<Old_Prospective_CuModel> customer(int64_t id, const std::string& name) {
  auto c = Old_Prospective_CuModel::model();
  c->customerId = id;
  c->name = name;
  return c;
}

std::vector<std::string> names(const ModelList<Old_Prospective_CuModel>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c->name.value_or("(none)"));
  return out;
}

class CustomerCacheWrites : public ::testing::Test {
 protected:
  void TearDown() override { platform::beginProcessWork(); }
  DataBaseSharedInstance& store = DataBaseSharedInstance::sharedInstance();
};

TEST_F(CustomerCacheWrites, NoListIsWrittenOnceTheEndHasBegun) {
  ASSERT_TRUE(store.replaceContent({customer(1, "张三"), customer(2, "李四")}, kOld));
  platform::beginProcessEnd();
  EXPECT_FALSE(store.replaceContent({customer(3, "王五")}, kOld));
  EXPECT_EQ(platform::storeWritesInProgress(), 0);
  EXPECT_EQ(names(store.getContentDataBaseIndex(kOld)), (std::vector<std::string>{"张三", "李四"}));
  // The application's next run in this process writes again.
  platform::beginProcessWork();
  EXPECT_TRUE(store.replaceContent({customer(3, "王五")}, kOld));
  EXPECT_EQ(names(store.getContentDataBaseIndex(kOld)), (std::vector<std::string>{"王五"}));
}

TEST_F(CustomerCacheWrites, AListAskedForBeforeASignOutIsNotWrittenAfterIt) {
  ASSERT_TRUE(store.replaceContent({customer(1, "张三")}, kOld));
  const uint64_t askedAt = store.clearings();
  store.clearFormAllInfoWith(kOld);  // the sign-out, while the list was on its way
  EXPECT_FALSE(store.replaceContent({customer(2, "李四")}, kOld, askedAt));
  EXPECT_TRUE(store.getContentDataBaseIndex(kOld).empty());
  // A list asked for after the sign-out is written.
  EXPECT_TRUE(store.replaceContent({customer(2, "李四")}, kOld, store.clearings()));
  EXPECT_EQ(names(store.getContentDataBaseIndex(kOld)), (std::vector<std::string>{"李四"}));
}

}  // namespace customer_cache_writes_test
