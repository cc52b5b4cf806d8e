// The secure store in a real keyring: a private D-Bus session bus with
// GNOME Keyring's daemon, both from Debian's packages. Where they cannot
// start, the test says so and is skipped.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/secure_store.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

extern char** environ;

namespace platform {
namespace {

// Waits until a client of the bus at the address owns the name: the bus
// tells of the new owner, so nothing is polled. False when the bus cannot be
// reached or nobody takes the name within the seconds.
bool waitForBusName(const std::string& address, const char* name, unsigned seconds) {
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  bool owned = false;
  const guint watch = g_bus_watch_name_on_connection(
      bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer seen) {
        *static_cast<bool*>(seen) = true;
      },
      nullptr, &owned, nullptr);
  bool late = false;
  GSource* deadline = g_timeout_source_new_seconds(seconds);
  g_source_set_callback(
      deadline,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &late, nullptr);
  g_source_attach(deadline, context);
  while (!owned && !late) g_main_context_iteration(context, TRUE);
  g_source_destroy(deadline);
  g_source_unref(deadline);
  g_bus_unwatch_name(watch);
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  g_object_unref(bus);
  return owned;
}

// A session bus and a keyring daemon of this test alone.
class KeyringSession {
 public:
  ~KeyringSession() { stop(); }

  // Empty when both run; otherwise why not.
  std::string start() {
    dir_ = testenv::freshDir("keyring");
    std::filesystem::create_directories(dir_ / "data");
    std::filesystem::create_directories(dir_ / "run");
    chmod((dir_ / "run").c_str(), 0700);
    FILE* bus = popen(
        "dbus-daemon --session --fork --nosyslog --print-address=1 --print-pid=1 "
        "2>/dev/null",
        "r");
    if (!bus) return "dbus-daemon cannot run";
    char address[512] = {}, pid[32] = {};
    const bool read = std::fgets(address, sizeof address, bus) && std::fgets(pid, sizeof pid, bus);
    pclose(bus);
    if (!read) return "dbus-daemon did not start a session bus";
    busPid_ = std::atoi(pid);
    std::string text(address);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    setenv("DBUS_SESSION_BUS_ADDRESS", text.c_str(), 1);

    int input[2];
    if (pipe(input) != 0) return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = {
        "HOME=" + dir_.string(), "XDG_DATA_HOME=" + (dir_ / "data").string(),
        "XDG_RUNTIME_DIR=" + (dir_ / "run").string(), "DBUS_SESSION_BUS_ADDRESS=" + text};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* argv[] = {"gnome-keyring-daemon", "--foreground", "--unlock",
                          "--components=secrets", nullptr};
    const int rc = posix_spawnp(&keyringPid_, argv[0], &actions, nullptr,
                                const_cast<char* const*>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    if (rc != 0) {
      close(input[1]);
      keyringPid_ = -1;
      return "gnome-keyring-daemon is not installed";
    }
    // The password of the new login keyring, then end of input.
    (void)!write(input[1], "agentapp-test", 13);
    close(input[1]);
    if (!waitForBusName(text, "org.freedesktop.secrets", 10))
      return "the keyring daemon did not offer a Secret Service";
    SecureStore probe(dir_ / "probe.json", SecureStore::Backend::kKeyring);
    if (probe.usesKeyring() && probe.setItem("probe", "1") && !readFile(dir_ / "probe.json"))
      return {};
    return "the keyring daemon's Secret Service did not keep a secret";
  }

  void stop() {
    for (pid_t* pid : {&keyringPid_, &busPid_}) {
      if (*pid <= 0) continue;
      kill(*pid, SIGTERM);
      if (pid == &keyringPid_) waitpid(*pid, nullptr, 0);
      *pid = -1;
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  pid_t busPid_ = -1;
  pid_t keyringPid_ = -1;
};

TEST(Keyring, SecretsLiveInTheSessionKeyringAndWhatItRefusesInTheFile) {
  KeyringSession session;
  if (auto why = session.start(); !why.empty()) GTEST_SKIP() << "no keyring to test with: " << why;
  const auto file = session.dir() / "secure-store.json";
  {
    SecureStore store(file, SecureStore::Backend::kKeyring);
    ASSERT_TRUE(store.usesKeyring());
    EXPECT_TRUE(store.setItem("apppassword", "s3cret-pw"));
    EXPECT_EQ(store.item("apppassword"), "s3cret-pw");
  }
  EXPECT_EQ(readFile(file).value_or("").find("s3cret-pw"), std::string::npos);
  // Another store of the same file finds it; one of another file does not.
  SecureStore again(file, SecureStore::Backend::kKeyring);
  EXPECT_EQ(again.item("apppassword"), "s3cret-pw");
  EXPECT_FALSE(SecureStore(session.dir() / "other.json", SecureStore::Backend::kKeyring)
                   .item("apppassword")
                   .has_value());
  EXPECT_TRUE(again.removeItem("apppassword"));
  EXPECT_FALSE(again.item("apppassword").has_value());

  // A keyring that refuses the write (its service gone): the item goes to
  // the file, readable by its owner alone, and the log says where it went,
  // by the item's name, never its value. (One keyring per process: GLib
  // keeps the first session bus it reached.)
  session.stop();
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(again.setItem("appToken", "Tk8Vq3Lm2Nx7"));
  sink.end();
  EXPECT_NE(readFile(file).value_or("").find("Tk8Vq3Lm2Nx7"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string said =
      "secure store ===== appToken: the keyring refused it; kept in secure-store.json (mode 0600)";
  EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end())
      << ::testing::PrintToString(lines);
  for (const auto& line : lines) EXPECT_EQ(line.find("Tk8Vq3Lm2Nx7"), std::string::npos) << line;
}

TEST(Keyring, WithoutASessionBusTheFileServesWithMode0600) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string bus = saved ? saved : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const auto file = testenv::freshDir("no-keyring") / "secure-store.json";
  SecureStore store(file, SecureStore::Backend::kKeyring);
  EXPECT_FALSE(store.usesKeyring());
  EXPECT_TRUE(store.setItem("key", "k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs"));
  EXPECT_NE(readFile(file).value_or("").find("k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
}

}  // namespace
}  // namespace platform
