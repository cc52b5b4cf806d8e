#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/testing/test_driver.h"

// One line of an automation script: its verb and the rest of the line.
struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::string argument;  // trimmed; surrounding double quotes removed
};

// The commands of a script text; no value, and the line and reason in
// error, for an unknown verb or a missing argument.
std::optional<std::vector<ScriptCommand>> parseScript(std::string_view text, std::string& error);

// Runs a script against the running application, a command at a time, as
// tasks on the main run loop: it taps, types and reads the screen through
// the test driver, so a script does what a person would. Waits and the
// polling of "expect", "absent" and "ready" use the run loop's clock;
// "timeout" changes how long the following ones wait (10 seconds unless set).
class ScriptRunner : public std::enable_shared_from_this<ScriptRunner> {
 public:
  static constexpr double kExpectTimeout = 10;
  static constexpr double kPollInterval = 0.1;

  // ok is false with the failing line's message; quit is true when the
  // script ended with "quit" (or ran out of lines).
  using Done = std::function<void(bool ok, const std::string& message)>;

  ScriptRunner(std::vector<ScriptCommand> commands, std::filesystem::path snapshotDir);

  // Starts with the first command at the next turn of the run loop.
  void start(Done done);
  bool finished() const { return finished_; }
  // The snapshots written so far.
  const std::vector<std::filesystem::path>& snapshots() const { return snapshots_; }

 private:
  void runNext();
  // Runs one command; an error text when it failed. Commands that wait
  // schedule the continuation themselves and set waiting_.
  std::optional<std::string> execute(const ScriptCommand& command);
  // "type FIELD TEXT": the field (by outlet name or placeholder) and the text.
  std::pair<platform::ui::ViewPtr, std::string> typingTarget(const std::string& argument) const;
  // The argument as the log echoes it: a text typed into a secure field masked.
  std::string echoedArgument(const ScriptCommand& command) const;
  void poll(const ScriptCommand& command, bool present, double deadline);
  // "ready": until the start-up authentication has ended and nothing is pending.
  void pollReady(int line, double deadline);
  void finish(bool ok, const std::string& message);
  void scheduleNext(double seconds);

  std::vector<ScriptCommand> commands_;
  std::filesystem::path snapshotDir_;
  double expectTimeout_ = kExpectTimeout;
  size_t next_ = 0;
  bool waiting_ = false;
  bool finished_ = false;
  Done done_;
  platform::ui::TestDriver driver_;
  std::vector<std::filesystem::path> snapshots_;
};
