#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/observable.h"

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, RegistrationsAddUpAndRemoveByOwner) {
  auto& center = NotificationCenter::defaultCenter();
  int a = 0, b = 0;
  int ownerA, ownerB;
  center.addObserver(&ownerA, "Login_Success", [&](const Notification&) { ++a; });
  center.addObserver(&ownerA, "Login_Success", [&](const Notification&) { ++a; });
  center.addObserver(&ownerB, "Login_Success", [&](const Notification&) { ++b; });
  center.post("Login_Success");
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  center.removeObserver(&ownerA);
  center.post("Login_Success");
  center.post("Other");
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}

TEST(NotificationCenter, DeliversObjectAndUserInfoSynchronously) {
  auto& center = NotificationCenter::defaultCenter();
  std::string seen;
  int owner;
  center.addObserver(&owner, "kb", [&](const Notification& n) {
    seen = std::any_cast<std::string>(n.object) + ":" +
           std::to_string(std::any_cast<double>(n.userInfo.at("height")));
  });
  center.post("kb", std::string("sender"), {{"height", 216.0}});
  EXPECT_EQ(seen, "sender:216.000000");
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled) {
  auto& center = NotificationCenter::defaultCenter();
  int owner1, owner2;
  bool secondCalled = false;
  center.addObserver(&owner1, "n", [&](const Notification&) { center.removeObserver(&owner2); });
  center.addObserver(&owner2, "n", [&](const Notification&) { secondCalled = true; });
  center.post("n");
  EXPECT_FALSE(secondCalled);
}

TEST(Observable, NotifiesEverySetWithOldAndNewValue) {
  platform::Observable<double> offset(0.0);
  std::vector<std::pair<double, double>> seen;
  auto id = offset.addObserver([&](double o, double n) { seen.emplace_back(o, n); });
  offset = 10.0;
  offset = 10.0;  // same value: still told
  offset.removeObserver(id);
  offset = 20.0;
  EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{0.0, 10.0}, {10.0, 10.0}}));
  EXPECT_EQ(offset.get(), 20.0);
}
