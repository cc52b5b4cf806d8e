/*
 * Exercises a notification centre, callbacks bound weakly to a target, and an observable value.
 * The centre tests register handlers under an owner and a name, post that name and read what the
 * handlers changed; no waiting is needed because the handlers have run when post returns. They
 * share the instance from defaultCenter, where a registration lasts until it is removed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/observable.h"

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, RegistrationsAddUpAndRemoveByOwner) {
  auto& center = NotificationCenter::defaultCenter();
  int a = 0, b = 0;
  // Owners are told apart by address, so ints without a value are enough.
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
    // any_cast needs the exact stored type: the post must pass a std::string, not a literal, and
    // 216.0, not 216, or the cast throws. std::to_string then prints six decimals.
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
  // This proves something only because owner1's handler runs first: it removes owner2 while the
  // same post is still under way.
  center.addObserver(&owner1, "n", [&](const Notification&) { center.removeObserver(&owner2); });
  center.addObserver(&owner2, "n", [&](const Notification&) { secondCalled = true; });
  center.post("n");
  EXPECT_FALSE(secondCalled);
}

namespace {
struct Listener {
  void signedIn() { ++plain; }
  void keyboard(const Notification& note) { names.push_back(note.name); }
  int plain = 0;
  std::vector<std::string> names;
};
}  // namespace

// The target-action form: a method with or without the notification, the
// target held weakly and named as the owner.
TEST(NotificationCenter, ATargetsMethodRunsOnlyWhileTheTargetLives) {
  auto& center = NotificationCenter::defaultCenter();
  auto listener = std::make_shared<Listener>();
  center.addObserver(listener, "Login_Success", &Listener::signedIn);
  center.addObserver(listener, "KeyboardWillShow", &Listener::keyboard);
  EXPECT_EQ(listener.use_count(), 1) << "the centre keeps the target alive";
  center.post("Login_Success");
  center.post("KeyboardWillShow");
  EXPECT_EQ(listener->plain, 1);
  EXPECT_EQ(listener->names, std::vector<std::string>{"KeyboardWillShow"});

  // Removal by owner and name takes away one registration; the KeyboardWillShow one of the same
  // target stays.
  center.removeObserver(listener.get(), "Login_Success");
  center.post("Login_Success");
  EXPECT_EQ(listener->plain, 1);

  listener.reset();
  center.post("KeyboardWillShow");  // a gone target is not called
  // The dead target's registration is skipped by the post but still counted, so it has to be
  // removed explicitly.
  EXPECT_EQ(center.observerCount("KeyboardWillShow"), 1u);
  center.removeAll();
}

TEST(WeakCall, PassesTheArgumentsTheCallableTakesAndBindsOthersInTheCallable) {
  auto listener = std::make_shared<Listener>();
  std::function<void(const Notification&)> withNote =
      platform::weakCall(listener, &Listener::keyboard);
  std::function<void()> bound = platform::weakCall(listener, [](Listener& l) { l.plain += 10; });
  withNote(Notification{"x", {}, {}});
  bound();
  EXPECT_EQ(listener->names, std::vector<std::string>{"x"});
  EXPECT_EQ(listener->plain, 10);
  // Both callables outlive the listener. The calls below must do nothing, and the test checks that
  // only by getting through them.
  listener.reset();
  withNote(Notification{"y", {}, {}});
  bound();
}

TEST(Observable, NotifiesEverySetWithOldAndNewValue) {
  platform::Observable<double> offset(0.0);
  std::vector<std::pair<double, double>> seen;
  auto id = offset.addObserver([&](double o, double n) { seen.emplace_back(o, n); });
  offset = 10.0;
  // Adds the pair {10, 10}, as the old value is by now the one set just before.
  offset = 10.0;  // same value: still told
  offset.removeObserver(id);
  offset = 20.0;
  EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{0.0, 10.0}, {10.0, 10.0}}));
  EXPECT_EQ(offset.get(), 20.0);
}
