#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "service/session/show_module.h"

class NetActivity;
namespace platform::ui {
class ViewController;
}

// The session of the running application: request tokens, the signed-in
// agent, the module list, the loading overlay of the running request, and
// the wrappers of the stored values. One object for the life of the process.
//
// The tokens, the identity and the flags are written by the authentication
// thread and read on the main thread: they are guarded by a mutex and handed
// out as copies. The overlay and the hand-over slot belong to the main thread.
class SharedInstance {
 public:
  static SharedInstance& sharedInstance();
  // A fresh session (tests only; the application never releases its session).
  static void resetForTesting();

  // Request tokens: the empty text until the application is authenticated.
  std::string appToken() const;
  void setAppToken(std::string value);
  std::string key() const;
  void setKey(std::string value);

  // Identity of the signed-in agent (kept after sign-out).
  std::optional<std::string> userName() const;
  void setUserName(std::optional<std::string> value);
  std::optional<std::string> password() const;
  void setPassword(std::optional<std::string> value);
  std::optional<std::string> userId() const;
  void setUserId(std::optional<std::string> value);
  std::optional<std::string> agentCode() const;
  void setAgentCode(std::optional<std::string> value);
  std::optional<std::string> agentId() const;
  void setAgentId(std::optional<std::string> value);
  nlohmann::json userTotalInfoDic() const;  // null when none
  void setUserTotalInfoDic(nlohmann::json value);

  bool authSuccess() const;
  void setAuthSuccess(bool value);
  bool alreadyLanded() const;
  // Signing in (false to true) starts a sign-in; signing out (true to false)
  // ends it and then runs the sign-out handler.
  void setAlreadyLanded(bool value);
  // The sign-in now, a number no other sign-in of the process has; 0 while
  // nobody is signed in. What is asked under a sign-in belongs to it: an
  // answer that comes after it ended is dropped, never handed over.
  uint64_t currentSignIn() const;
  // Whether that sign-in (a value of currentSignIn()) is over; 0 never is.
  bool signInHasEnded(uint64_t signIn) const;
  // Runs after every sign-out with the sign-in that ended, on the thread
  // that signed out (the request layer drops that sign-in's requests). One
  // handler for the process.
  static void setSignOutHandler(std::function<void(uint64_t ended)> handler);
  // Also run after every sign-out, after the handler, one per name (nullptr
  // removes it): what else belongs to the sign-in (its downloads) stops.
  static void setSignOutListener(const std::string& name, std::function<void()> listener);
  // No list object before the first sign-in: every gated item is shown.
  std::shared_ptr<ShowModule> showModule() const;
  void setShowModule(std::shared_ptr<ShowModule> value);

  // The overlay of the running request; storing a new one hides the old.
  std::shared_ptr<NetActivity> netTip() const { return netTip_; }
  void setNetTip(std::shared_ptr<NetActivity> overlay);

  // Hand-over slot of the picker screens.
  std::shared_ptr<platform::ui::ViewController> currentInputController() const {
    return currentInputController_;
  }
  void setCurrentInputController(std::shared_ptr<platform::ui::ViewController> screen) {
    currentInputController_ = std::move(screen);
  }

  bool needGradeAppTip() const { return needGradeAppTip_; }
  void setNeedGradeAppTip(bool value) { needGradeAppTip_ = value; }
  bool isNeedShowCounties() const { return isNeedShowCounties_; }
  void setIsNeedShowCounties(bool value) { isNeedShowCounties_ = value; }

  // Versions of the running application.
  std::string currentVersion() const;
  std::string getCurrentAppVersion();  // also stores currentVersion
  std::string getCurrentBuild();       // also stores applistVersion
  long long applistVersion() const { return applistVersion_; }
  std::optional<std::string> getAppstoreVersion() const { return std::nullopt; }
  float appstoreVersion() const { return appstoreVersion_; }
  void setAppstoreVersion(float value) { appstoreVersion_ = value; }

  // Stored values. The password, the session key and the app token live in
  // the secure store; the rest in the user defaults.
  void setAutologin(bool value);
  bool getAutologin() const;
  void setNeedGrade(bool value);
  bool getNeedGrade() const;
  void setAppUserName(const std::string& value);
  std::optional<std::string> getAppUserName() const;
  void setAppPassWord(const std::string& value);
  std::optional<std::string> getAppPassWord() const;
  // The empty text when the stored token contains "null"; no value when none.
  std::optional<std::string> getDeviceToken() const;
  void setDeviceToken(const std::string& value);
  std::optional<std::string> getStoredAppToken() const;
  void setStoredAppToken(const std::string& value);
  void removeStoredAppToken();
  std::optional<std::string> getStoredKey() const;
  void setStoredKey(const std::string& value);

  // Text helpers.
  static std::string replaceUnicode(const std::string& text);
  static bool isEmptyOrNull(const std::optional<std::string>& text);
  // The current local date and time, "yyyy-MM-dd HH:mm".
  static std::string now();
  // Today minus n months (Gregorian, the day clamped to the month), "yyyyMMdd".
  static std::string LastMonth(int n);

  // Identity-number helpers.
  static bool validateIDCardNumber(const std::optional<std::string>& number);
  static std::optional<std::string> ageStrFromIdentityCard(
      const std::optional<std::string>& number);
  static std::optional<std::string> sexStrFromIdentityCard(
      const std::optional<std::string>& number);

 private:
  SharedInstance();

  mutable std::mutex mutex_;
  std::string appToken_;
  std::string key_;
  std::optional<std::string> userName_, password_, userId_, agentCode_, agentId_;
  std::string currentVersion_;
  nlohmann::json userTotalInfoDic_;
  bool authSuccess_ = false;
  bool alreadyLanded_ = false;
  uint64_t signIn_ = 0;  // 0 while nobody is signed in
  std::shared_ptr<ShowModule> showModule_;

  std::shared_ptr<NetActivity> netTip_;
  std::shared_ptr<platform::ui::ViewController> currentInputController_;
  bool needGradeAppTip_ = false;
  bool isNeedShowCounties_ = true;
  long long applistVersion_ = 0;
  float appstoreVersion_ = 0;
};
