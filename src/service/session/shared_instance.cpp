/*
 * Holds the state of the running session, tells interested code when a sign-in ends, and wraps the
 * values kept between runs. Tokens, identity and flags pass through accessors that copy under
 * mutex_, while the overlay is handled without that lock and so stays on one thread. A change of
 * alreadyLanded_ drives the sign-in number, and ending a sign-in calls the registered handler and
 * then the listeners. Stored values go straight to the user defaults or the secure store and leave
 * the fields in memory as they are. The text, date and identity-number helpers are static and use
 * no session state.
 */
#include "service/session/shared_instance.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/foundation/civil_time.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "service/data/identity_card.h"
#include "service/session/request_presenter.h"

namespace {

// These texts are the names the values are stored under; changing one would leave values already
// stored out of reach.
constexpr const char* kAutoland = "autoland";
constexpr const char* kNeedGrade = "needGradeAppTip";
constexpr const char* kUserName = "userName";
constexpr const char* kDeviceToken = "DeviceToken";
// Secure-store items.
constexpr const char* kAppPassword = "apppassword";
constexpr const char* kStoredKey = "key";
constexpr const char* kStoredAppToken = "apptoken";

// Guards making and replacing the session object; its contents have their own mutex_.
std::mutex gCreationMutex;
// Made on first use and never destroyed by a static destructor (it holds the
// loading overlay, a view).
std::unique_ptr<SharedInstance>& sessionSlot() {
  static auto* slot = new std::unique_ptr<SharedInstance>;
  return *slot;
}

platform::UserDefaults& defaults() {
  return platform::UserDefaults::standard();
}
platform::SecureStore& secure() {
  return platform::SecureStore::standard();
}

// The run loop's clock read on the device's calendar.
platform::CivilTime localNow() {
  return platform::civilTimeFromSeconds(std::floor(platform::RunLoop::main().now()), "");
}

// Writes one code point as one to four UTF-8 bytes: U+00E9 becomes C3 A9 and U+4E2D becomes E4 B8
// AD. Surrogates are not checked here, so the caller must replace them first.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads exactly four hex digits from position at, in either case: "00e9" gives 233. Too few
// characters or another character gives no value, which lets the caller treat the escape as plain
// text.
std::optional<uint32_t> hex4(const std::string& s, size_t at) {
  if (at + 4 > s.size()) return std::nullopt;
  uint32_t v = 0;
  for (size_t i = at; i < at + 4; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    v = v * 16 +
        static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(s[i]))
                                  ? s[i] - '0'
                                  : std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10);
  }
  return v;
}

// Sign-ins of the process so far: each gets the next number, also across a
// fresh session (tests), so an old sign-in's number never comes back.
std::atomic<uint64_t> gSignIns{0};

// One lock covers both the handler and the listeners. It is separate from mutex_, and
// setAlreadyLanded never holds the two together.
std::mutex& signOutHandlerMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::map<std::string, std::function<void()>>& signOutListeners() {
  static std::map<std::string, std::function<void()>> listeners;
  return listeners;
}

std::function<void(uint64_t)>& signOutHandler() {
  static auto* handler = new std::function<void(uint64_t)>;
  return *handler;
}

}  // namespace

SharedInstance& SharedInstance::sharedInstance() {
  std::lock_guard lock(gCreationMutex);
  auto& session = sessionSlot();
  // The constructor is private, so std::make_unique could not build the object.
  if (!session) session.reset(new SharedInstance());
  return *session;
}

// Destroys the previous object, so a reference taken from sharedInstance() before this call must
// not be used after it.
void SharedInstance::resetForTesting() {
  std::lock_guard lock(gCreationMutex);
  sessionSlot().reset(new SharedInstance());
}

SharedInstance::SharedInstance() = default;

// Each getter returns a copy made under the lock, so the caller's text stays whole while another
// thread sets a new one.
#define SESSION_TEXT(Name, field)                           \
  std::optional<std::string> SharedInstance::Name() const { \
    std::lock_guard lock(mutex_);                           \
    return field;                                           \
  }
SESSION_TEXT(userName, userName_)
SESSION_TEXT(password, password_)
SESSION_TEXT(userId, userId_)
SESSION_TEXT(agentCode, agentCode_)
SESSION_TEXT(agentId, agentId_)
#undef SESSION_TEXT

std::string SharedInstance::appToken() const {
  std::lock_guard lock(mutex_);
  return appToken_;
}
void SharedInstance::setAppToken(std::string value) {
  // Registered before the value is stored, so no reader can get it unregistered, and before the
  // move, which would leave nothing to register.
  platform::registerSecret(value);
  std::lock_guard lock(mutex_);
  appToken_ = std::move(value);
}
std::string SharedInstance::key() const {
  std::lock_guard lock(mutex_);
  return key_;
}
void SharedInstance::setKey(std::string value) {
  platform::registerSecret(value);
  std::lock_guard lock(mutex_);
  key_ = std::move(value);
}
void SharedInstance::setUserName(std::optional<std::string> value) {
  std::lock_guard lock(mutex_);
  userName_ = std::move(value);
}
void SharedInstance::setPassword(std::optional<std::string> value) {
  if (value) platform::registerSecret(*value);
  std::lock_guard lock(mutex_);
  password_ = std::move(value);
}
void SharedInstance::setUserId(std::optional<std::string> value) {
  std::lock_guard lock(mutex_);
  userId_ = std::move(value);
}
void SharedInstance::setAgentCode(std::optional<std::string> value) {
  std::lock_guard lock(mutex_);
  agentCode_ = std::move(value);
}
void SharedInstance::setAgentId(std::optional<std::string> value) {
  std::lock_guard lock(mutex_);
  agentId_ = std::move(value);
}
nlohmann::json SharedInstance::userTotalInfoDic() const {
  std::lock_guard lock(mutex_);
  return userTotalInfoDic_;
}
void SharedInstance::setUserTotalInfoDic(nlohmann::json value) {
  std::lock_guard lock(mutex_);
  userTotalInfoDic_ = std::move(value);
}
bool SharedInstance::authSuccess() const {
  std::lock_guard lock(mutex_);
  return authSuccess_;
}
void SharedInstance::setAuthSuccess(bool value) {
  std::lock_guard lock(mutex_);
  authSuccess_ = value;
}
bool SharedInstance::alreadyLanded() const {
  std::lock_guard lock(mutex_);
  return alreadyLanded_;
}
// Only a change of state counts. Setting true over true keeps the sign-in number, which is why
// fillSessionFromSignIn first sets false when the agent differs. Example: the first sign-in of the
// process gets 1, signing out calls the handler with 1, and the next sign-in gets 2.
void SharedInstance::setAlreadyLanded(bool value) {
  uint64_t ended = 0;
  {
    std::lock_guard lock(mutex_);
    // The counter is raised before it is read, so numbers start at 1 and 0 stays free for "nobody
    // signed in".
    if (value && !alreadyLanded_) signIn_ = ++gSignIns;
    if (!value && alreadyLanded_) ended = std::exchange(signIn_, 0);
    alreadyLanded_ = value;
  }
  // Nothing was ended: this was a sign-in, or the value did not change.
  if (ended == 0) return;
  // Copied under the lock and called after both locks are released, so a callback may use the
  // session or change the registrations without deadlock. A listener removed after the copy still
  // runs this once.
  std::function<void(uint64_t)> handler;
  std::map<std::string, std::function<void()>> listeners;
  {
    std::lock_guard lock(signOutHandlerMutex());
    handler = signOutHandler();
    listeners = signOutListeners();
  }
  if (handler) handler(ended);
  // The map is ordered, so listeners run in the order of their names.
  for (const auto& [name, listener] : listeners) listener();
}
uint64_t SharedInstance::currentSignIn() const {
  std::lock_guard lock(mutex_);
  return signIn_;
}
bool SharedInstance::signInHasEnded(uint64_t signIn) const {
  std::lock_guard lock(mutex_);
  // After sign-out signIn_ is 0, so an earlier 3 has ended; it has also ended once a later sign-in
  // holds 4.
  return signIn != 0 && signIn != signIn_;
}
void SharedInstance::setSignOutHandler(std::function<void(uint64_t ended)> handler) {
  std::lock_guard lock(signOutHandlerMutex());
  signOutHandler() = std::move(handler);
}
void SharedInstance::setSignOutListener(const std::string& name, std::function<void()> listener) {
  std::lock_guard lock(signOutHandlerMutex());
  if (listener)
    signOutListeners()[name] = std::move(listener);
  else
    signOutListeners().erase(name);
}
std::shared_ptr<ShowModule> SharedInstance::showModule() const {
  std::lock_guard lock(mutex_);
  return showModule_;
}
void SharedInstance::setShowModule(std::shared_ptr<ShowModule> value) {
  std::lock_guard lock(mutex_);
  showModule_ = std::move(value);
}

// Storing the same overlay again does not hide it, and storing null hides the old one and clears
// the slot. The new overlay is not shown here. The old one is hidden before the assignment because
// netTip_ may be its last owner.
void SharedInstance::setNetTip(std::shared_ptr<NetActivity> overlay) {
  if (netTip_ && netTip_ != overlay) {
    if (auto presenter = requestPresenter()) presenter->hideOverlay(*netTip_);
  }
  netTip_ = std::move(overlay);
}

std::string SharedInstance::currentVersion() const {
  std::lock_guard lock(mutex_);
  return currentVersion_;
}

// currentVersion() stays empty until this has run. The setting is read before the lock is taken,
// so mutex_ is not held during that call.
std::string SharedInstance::getCurrentAppVersion() {
  std::string version = platform::Settings::shared().text(platform::setting::kShortVersion);
  std::lock_guard lock(mutex_);
  currentVersion_ = version;
  return version;
}

std::string SharedInstance::getCurrentBuild() {
  std::string build = platform::Settings::shared().text(platform::setting::kBundleVersion);
  // atoll stops at the first character that is not a digit: "120" gives 120, "1.2.3" gives 1, and
  // a text without leading digits gives 0.
  applistVersion_ = std::atoll(build.c_str());
  return build;
}

void SharedInstance::setAutologin(bool value) {
  defaults().setBool(kAutoland, value);
  defaults().synchronize();
}
bool SharedInstance::getAutologin() const {
  return defaults().boolForKey(kAutoland);
}
// Writes the stored flag only; the field needGradeAppTip_ has its own setter and is not changed.
void SharedInstance::setNeedGrade(bool value) {
  defaults().setBool(kNeedGrade, value);
  defaults().synchronize();
}
bool SharedInstance::getNeedGrade() const {
  return defaults().boolForKey(kNeedGrade);
}
void SharedInstance::setAppUserName(const std::string& value) {
  defaults().setString(kUserName, value);
  defaults().synchronize();
}
std::optional<std::string> SharedInstance::getAppUserName() const {
  return defaults().stringForKey(kUserName);
}
void SharedInstance::setAppPassWord(const std::string& value) {
  platform::registerSecret(value);
  secure().setItem(kAppPassword, value);
}
std::optional<std::string> SharedInstance::getAppPassWord() const {
  auto value = secure().item(kAppPassword);
  // Registered on reading as well, since the password may have been stored by an earlier run.
  if (value) platform::registerSecret(*value);
  return value;
}
std::optional<std::string> SharedInstance::getDeviceToken() const {
  auto token = defaults().stringForKey(kDeviceToken);
  // "null" is looked for anywhere, so a stored "(null)" counts too. The empty result lets callers
  // tell this from no token at all.
  if (token && token->find("null") != std::string::npos) return std::string();
  if (token) platform::registerSecret(*token);
  return token;
}
void SharedInstance::setDeviceToken(const std::string& value) {
  platform::registerSecret(value);  // the push token is masked like the other secrets
  defaults().setString(kDeviceToken, value);
  defaults().synchronize();
}
std::optional<std::string> SharedInstance::getStoredAppToken() const {
  return secure().item(kStoredAppToken);
}
// Changes the secure store only; the token held in memory is set through setAppToken.
void SharedInstance::setStoredAppToken(const std::string& value) {
  platform::registerSecret(value);
  secure().setItem(kStoredAppToken, value);
}
void SharedInstance::removeStoredAppToken() {
  secure().removeItem(kStoredAppToken);
}
std::optional<std::string> SharedInstance::getStoredKey() const {
  return secure().item(kStoredKey);
}
void SharedInstance::setStoredKey(const std::string& value) {
  platform::registerSecret(value);
  secure().setItem(kStoredKey, value);
}

// Turns backslash escapes into the characters they stand for, in one pass from left to right.
// Output is never read again, so an escaped backslash followed by n gives a backslash and the
// letter n, not a line break.
std::string SharedInstance::replaceUnicode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Ordinary characters are copied, and so is a lone backslash at the very end, which has
    // nothing to escape.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    if (next == 'u' || next == 'U') {
      if (auto unit = hex4(text, i + 2)) {
        uint32_t cp = *unit;
        size_t used = 6;
        // A high surrogate needs a second escape right after it. The bound i + 7 covers both
        // characters tested here, and hex4 checks the digits after them.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 7 < text.size() && text[i + 6] == '\\' &&
            (text[i + 7] == 'u' || text[i + 7] == 'U')) {
          if (auto low = hex4(text, i + 8); low && *low >= 0xDC00 && *low < 0xE000) {
            // Joins the two halves: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. Twelve
            // characters are then used instead of six.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
            used = 12;
          }
        }
        // A half without its partner has no valid UTF-8 form, so U+FFFD takes its place.
        if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
        appendUtf8(out, cp);
        // One less than was used, because the loop adds the last step.
        i += used - 1;
        continue;
      }
    }
    // An escaped carriage return and line feed pair becomes a single line break; a carriage return
    // alone is kept by the switch below.
    if (next == 'r' && i + 3 < text.size() && text[i + 2] == '\\' && text[i + 3] == 'n') {
      out += '\n';
      i += 3;
      continue;
    }
    switch (next) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      // Drops the backslash and keeps the character, as for a quote. Malformed Unicode escapes
      // land here too: a backslash before u12 leaves "u12".
      default:
        out += next;
        break;
    }
    ++i;
  }
  return out;
}

// Text made only of white space counts as empty, but the word "null" does not. The bytes are read
// as unsigned char because isspace is undefined for negative values.
bool SharedInstance::isEmptyOrNull(const std::optional<std::string>& text) {
  if (!text) return true;
  for (unsigned char c : *text)
    if (!std::isspace(c)) return false;
  return true;
}

std::string SharedInstance::now() {
  const platform::CivilTime t = localNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

std::string SharedInstance::LastMonth(int n) {
  const platform::CivilTime today = localNow();
  int year = today.year;
  int month = today.month - 1 - n;  // 0-based
  // Division rounded down, as plain integer division would round toward zero. From March 2015, n =
  // 3 gives month -1, so the year drops by 1 and the month below wraps to 11, December 2014.
  year += month >= 0 ? month / 12 : -((11 - month) / 12);
  month = ((month % 12) + 12) % 12;
  const int last = platform::daysInMonth(year, month + 1);
  // Keeps the date real: one month before 31 March 2015 is "20150228".
  const int day = today.day > last ? last : today.day;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month + 1, day);
  return buf;
}

bool SharedInstance::validateIDCardNumber(const std::optional<std::string>& number) {
  return identity_card::validateIDCardNumber(number);
}
std::optional<std::string> SharedInstance::ageStrFromIdentityCard(
    const std::optional<std::string>& number) {
  return identity_card::ageStrFromIdentityCard(number);
}
std::optional<std::string> SharedInstance::sexStrFromIdentityCard(
    const std::optional<std::string>& number) {
  return identity_card::sexStrFromIdentityCard(number);
}
