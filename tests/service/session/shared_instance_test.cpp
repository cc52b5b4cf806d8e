/*
 * Checks the session object the process shares: what it holds when fresh, which store a saved
 * value goes to, and its static helpers for text and dates. The fixture resets that object before
 * each test. Values are written through the session, then the stores are rebuilt and the same
 * getters asked again, so a value merely held in a store's memory would not pass.
 */
#include "service/session/shared_instance.h"

#include <gtest/gtest.h>

#include "platform/foundation/secure_store.h"
#include "platform/foundation/user_defaults.h"
#include "support/test_env.h"

namespace {

class SharedInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { SharedInstance::resetForTesting(); }
  SharedInstance& session() { return SharedInstance::sharedInstance(); }
};

}  // namespace

TEST_F(SharedInstanceTest, FreshSessionHoldsEmptyTokensAndShowsCounties) {
  EXPECT_EQ(session().appToken(), "");
  EXPECT_EQ(session().key(), "");
  EXPECT_TRUE(session().isNeedShowCounties());
  EXPECT_FALSE(session().alreadyLanded());
  EXPECT_FALSE(session().userId().has_value());
  EXPECT_EQ(session().showModule(), nullptr);
}

TEST_F(SharedInstanceTest, SecretsGoToTheSecureStoreNotTheUserDefaults) {
  session().setAppPassWord("s3cret");
  session().setStoredKey("k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs");
  session().setStoredAppToken("T0K3N");
  session().setAppUserName("agent01");
  auto& defaults = platform::UserDefaults::standard();
  EXPECT_FALSE(defaults.hasKey("apppassword"));
  EXPECT_FALSE(defaults.hasKey("key"));
  EXPECT_FALSE(defaults.hasKey("apptoken"));
  EXPECT_EQ(defaults.stringForKey("userName"), "agent01");

  platform::SecureStore::resetStandard();
  platform::UserDefaults::resetStandard();
  EXPECT_EQ(session().getAppPassWord(), "s3cret");
  EXPECT_EQ(session().getStoredKey(), "k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs");
  EXPECT_EQ(session().getStoredAppToken(), "T0K3N");
  EXPECT_EQ(session().getAppUserName(), "agent01");
  session().removeStoredAppToken();
  EXPECT_FALSE(session().getStoredAppToken().has_value());
}

TEST_F(SharedInstanceTest, StoredFlagsAndDeviceToken) {
  EXPECT_FALSE(session().getAutologin());
  session().setAutologin(true);
  platform::UserDefaults::resetStandard();  // synchronised at once
  EXPECT_TRUE(session().getAutologin());

  EXPECT_FALSE(session().getDeviceToken().has_value());
  session().setDeviceToken("(null)");
  // "(null)" is the text Objective-C formatting gives for a nil object. It is kept as empty text,
  // which differs from the missing value of a token never set.
  EXPECT_EQ(session().getDeviceToken(), "");
  session().setDeviceToken("ab12cd");
  EXPECT_EQ(session().getDeviceToken(), "ab12cd");
}

TEST_F(SharedInstanceTest, TextHelpers) {
  EXPECT_TRUE(SharedInstance::isEmptyOrNull(std::nullopt));
  EXPECT_TRUE(SharedInstance::isEmptyOrNull(std::string("")));
  EXPECT_TRUE(SharedInstance::isEmptyOrNull(std::string(" \n\t ")));
  EXPECT_FALSE(SharedInstance::isEmptyOrNull(std::string("  a  ")));
  EXPECT_EQ(SharedInstance::replaceUnicode(R"({"message":"\u5bc6\u7801"}\r\nnext)"),
            "{\"message\":\"密码\"}\nnext");
  // A surrogate pair must be joined into one code point, here U+1F600, before it is written as
  // UTF-8.
  EXPECT_EQ(SharedInstance::replaceUnicode(R"(\ud83d\ude00)"), "😀");
}

TEST_F(SharedInstanceTest, DatesFollowTheClock) {
  // The expected texts are local times, so the zone is fixed; tzset makes the C library take it
  // up.
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  // 2026-03-15 10:30 in Shanghai.
  testenv::clock().set(1773541800.0);
  EXPECT_EQ(SharedInstance::now(), "2026-03-15 10:30");
  EXPECT_EQ(SharedInstance::LastMonth(2), "20260115");
  EXPECT_EQ(SharedInstance::LastMonth(0), "20260315");
  // Three months back from March crosses the year: December 2025.
  EXPECT_EQ(SharedInstance::LastMonth(3), "20251215");
  // 2024-03-31 12:00 Shanghai: a month back is clamped to the 29th of February.
  testenv::clock().set(1711857600.0);
  EXPECT_EQ(SharedInstance::LastMonth(1), "20240229");
  unsetenv("TZ");
  tzset();
}
