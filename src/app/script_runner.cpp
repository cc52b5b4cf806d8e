/*
 * Parses an automation script and plays it against the running application from the main run loop.
 * parseScript checks the whole text first; start then posts runNext, which carries out commands
 * one after another in the same turn until one has to wait. A waiting command sets waiting_ and
 * leaves a task behind that either resumes runNext or ends the script. Every ending goes through
 * finish, which reports once and makes tasks still queued do nothing. The runner must be owned by
 * a shared_ptr before start, since its tasks are made from shared_from_this and weak_from_this.
 */
#include "app/script_runner.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/script_hand_commands.h"
#include "kit/app_host.h"
#include "kit/screen_registry.h"
#include "platform/device/document_preview_controller.h"
#include "platform/device/push_service.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_pieces.h"
#include "platform/foundation/weak_call.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/text_field.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"
#include "shell/app_delegate.h"

namespace {

// A line's blanks (a script's lines end at \n).
std::string_view trim(std::string_view text) {
  // The carriage return is among them, so a script with CRLF line ends reads the same.
  return platform::trimmed(text, " \t\r");
}

// Whether an argument is needed is settled while parsing, so a script lacking one fails before its
// first command has touched the application.
struct Verb {
  std::string_view name;
  bool needsArgument;
};
// The names must match the branches of execute, apart from "quit", which runNext handles. A verb
// listed here without a branch there would pass the parser and then succeed without doing
// anything.
constexpr std::array<Verb, 23> kVerbs = {
    {{"tap", true},      {"tap-at", true},       {"tap-tag", true}, {"tap-outlet", true},
     {"alert", true},    {"type", true},         {"return", false}, {"wait", true},
     {"ready", false},   {"expect", true},       {"absent", true},  {"timeout", true},
     {"snapshot", true}, {"state", true},        {"notify", true},  {"open", true},
     {"drag", true},     {"double-click", true}, {"scroll", true},  {"check", false},
     {"busy", true},     {"quit", false},        {"preview", true}}};

// Takes off one enclosing pair and leaves quotes inside alone. Quoting is how a text keeps blanks
// at its ends, which trim has removed from around the quotes but not from within them.
std::string unquote(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return std::string(text);
}

// "X Y": a point on the screen, in points.
std::optional<platform::ui::Point> pointOf(const std::string& text) {
  std::istringstream in(text);
  double x = 0, y = 0;
  std::string rest;
  // Reading a third word must fail: "12 40" is a point, "12 40 7" and "12" are not.
  if (!(in >> x >> y) || (in >> rest) || !(x >= 0) || !(y >= 0)) return std::nullopt;
  return platform::ui::Point{x, y};
}

std::optional<double> secondsOf(const std::string& text) {
  char* end = nullptr;
  const double n = std::strtod(text.c_str(), &end);
  // Zero is accepted. The comparison is written as a negation so that NaN, which strtod reads as a
  // number, is refused along with negative values.
  if (text.empty() || *end || !(n >= 0)) return std::nullopt;
  return n;
}

// The main thread does nothing else for `seconds` of real time: no task,
// no event, no quit runs meanwhile (as in a long computation).
void keepBusy(double seconds) {
  // Measured on the steady clock and not on the run loop's, because the loop does not turn while
  // this blocks it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(std::string_view text, std::string& error) {
  std::vector<ScriptCommand> commands;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and comment lines count too, so the number in a message is the line's place in the
    // script text.
    ++number;
    // A # starts a comment only as the first character after the blanks; further along it belongs
    // to the argument.
    if (line.empty() || line.front() == '#') continue;
    const size_t space = line.find_first_of(" \t");
    ScriptCommand command;
    command.line = number;
    command.verb = std::string(line.substr(0, space));
    if (space != std::string_view::npos) command.argument = unquote(trim(line.substr(space)));
    const Verb* verb = nullptr;
    for (const auto& v : kVerbs)
      if (v.name == command.verb) verb = &v;
    if (!verb) {
      error = "line " + std::to_string(number) + ": unknown command \"" + command.verb + "\"";
      return std::nullopt;
    }
    // An argument of just two quotes is empty once unquoted and is refused here as well.
    if (verb->needsArgument && command.argument.empty()) {
      error = "line " + std::to_string(number) + ": \"" + command.verb + "\" needs an argument";
      return std::nullopt;
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::filesystem::path snapshotDir)
    : commands_(std::move(commands)), snapshotDir_(std::move(snapshotDir)) {}

void ScriptRunner::start(Done done) {
  done_ = std::move(done);
  scheduleNext(0);
}

void ScriptRunner::scheduleNext(double seconds) {
  // Even with 0 seconds the next command runs from a task of its own. Calling runNext directly
  // would nest it inside the command that is still being carried out.
  platform::RunLoop::main().postAfter(
      seconds, platform::weakCall(shared_from_this(), &ScriptRunner::runNext));
}

void ScriptRunner::runNext() {
  if (finished_) return;
  while (next_ < commands_.size()) {
    // The index moves on before the command runs, so a continuation finds the following command.
    // The reference stays good because commands_ does not change after construction.
    const ScriptCommand& command = commands_[next_++];
    platform::log("script", "line " + std::to_string(command.line) + ": " + command.verb + " " +
                                echoedArgument(command));
    if (command.verb == "quit") return finish(true, "quit");
    // Cleared before each command, because a flag left over from an earlier wait would stop the
    // loop after a command that leaves no continuation behind.
    waiting_ = false;
    if (auto failure = execute(command)) {
      return finish(false, "line " + std::to_string(command.line) + ": " + command.verb + " " +
                               command.argument + ": " + *failure);
    }
    // The command has arranged what comes next, or has already finished the script, as "expect"
    // does when its time is 0 and the text is missing.
    if (waiting_) return;
  }
  finish(true, "end of script");
}

void ScriptRunner::finish(bool ok, const std::string& message) {
  if (finished_) return;
  // Set before the callback runs, so a call back into the runner from there cannot report a second
  // time.
  finished_ = true;
  // The callback may hold this runner: let it go once it has run.
  auto done = std::move(done_);
  // A moved-from std::function is left in an unspecified state; clearing it makes sure that
  // nothing is still held.
  done_ = nullptr;
  if (done) done(ok, message);
}

void ScriptRunner::poll(const ScriptCommand& command, bool present, double deadline) {
  auto& loop = platform::RunLoop::main();
  // The screen is looked at before the clock, so a timeout of 0 still gives one look, and a text
  // that arrives just in time for the last look passes. "expect" asks for present true, "absent"
  // for false.
  if (driver_.isShowingText(command.argument) == present) return scheduleNext(0);
  if (loop.now() >= deadline) {
    std::string shown;
    for (const auto& text : driver_.visibleTexts())
      if (!text.empty()) shown += (shown.empty() ? "" : " | ") + text;
    return finish(false, "line " + std::to_string(command.line) + ": " + command.verb + " " +
                             command.argument +
                             (present ? ": not on screen" : ": still on screen") +
                             " (on screen: " + shown + ")");
  }
  std::weak_ptr<ScriptRunner> weak = weak_from_this();
  // The task needs its own copy, since on later rounds the argument refers to the copy inside the
  // task now running. The weak pointer lets the runner be destroyed while a look is still queued.
  ScriptCommand copy = command;
  loop.postAfter(kPollInterval, [weak, copy, present, deadline] {
    if (auto self = weak.lock(); self && !self->finished_) self->poll(copy, present, deadline);
  });
}

void ScriptRunner::pollReady(int line, double deadline) {
  auto app = AppDelegate::shared();
  // The start-up authentication has brought its app token and nothing is
  // on its way (the automatic sign-in, the first lists).
  if (app && app->requestAppToken() &&
      NetWorkSharedInstance::sharedInstance().pendingRequestCount() == 0 &&
      platform::workInFlight() == 0)
    return scheduleNext(0);
  auto& loop = platform::RunLoop::main();
  if (loop.now() >= deadline) {
    return finish(false, "line " + std::to_string(line) +
                             ": ready: the start-up authentication has not ended or requests are "
                             "still pending");
  }
  std::weak_ptr<ScriptRunner> weak = weak_from_this();
  loop.postAfter(kPollInterval, [weak, line, deadline] {
    if (auto self = weak.lock(); self && !self->finished_) self->pollReady(line, deadline);
  });
}

std::pair<platform::ui::ViewPtr, std::string> ScriptRunner::typingTarget(
    const std::string& argument) const {
  // The first blank ends the field's name, so a placeholder can be used here only if it is a
  // single word. The line type userField "a b" gives the field userField and the text a b. Without
  // a blank both parts come back empty.
  const size_t space = argument.find_first_of(" \t");
  if (space == std::string::npos) return {};
  const std::string field = argument.substr(0, space);
  auto input = driver_.findByOutlet(field);
  if (!input) input = driver_.findByText(field);  // an empty field shows its placeholder
  return {input, unquote(trim(std::string_view(argument).substr(space)))};
}

std::string ScriptRunner::echoedArgument(const ScriptCommand& command) const {
  if (command.verb != "type") return command.argument;
  // What goes into a secure field is never echoed.
  auto [input, text] = typingTarget(command.argument);
  auto field = std::dynamic_pointer_cast<platform::ui::TextField>(input);
  if (!field || !field->isSecureTextEntry()) return command.argument;
  return command.argument.substr(0, command.argument.size() - text.size()) + "******";
}

// No value means success for commands that act at once. For those that wait it means only that the
// wait has begun, and a later failure reaches finish from poll or pollReady.
std::optional<std::string> ScriptRunner::execute(const ScriptCommand& command) {
  auto& app = platform::ui::Application::shared();
  const std::string& arg = command.argument;
  if (command.verb == "tap") {
    // Looked up before tapping so that a text missing from the screen and one that is covered give
    // different messages.
    if (!driver_.findByText(arg)) return "nothing shows this text";
    if (!driver_.tapText(arg)) return "something lies over it";
  } else if (command.verb == "tap-at") {
    const auto point = pointOf(arg);
    if (!point) return "needs X and Y, in points";
    if (!driver_.tapAt(*point)) return "nothing there takes a touch";
  } else if (command.verb == "tap-tag") {
    auto view = driver_.findByTag(service::integerValue(nlohmann::json(arg)));
    if (!view) return "no view carries this tag";
    if (!driver_.tap(view)) return "something lies over it";
  } else if (command.verb == "tap-outlet") {
    auto view = driver_.findByOutlet(arg);
    if (!view) return "no view has this outlet name";
    if (!driver_.tap(view)) return "something lies over it";
  } else if (command.verb == "alert") {
    if (!driver_.tapAlertButton(arg)) return "no alert shows this button";
  } else if (command.verb == "type") {
    // Checked ahead of typingTarget, whose empty answer would otherwise be reported as an unknown
    // field.
    if (arg.find_first_of(" \t") == std::string::npos) return "needs a field and a text";
    auto [input, text] = typingTarget(arg);
    if (!input) return "no field has this outlet name or placeholder";
    if (!driver_.typeInto(input, text)) return "the field does not take typing";
  } else if (command.verb == "return") {
    if (!driver_.pressReturn()) return "no field is being edited";
  } else if (command.verb == "wait") {
    const auto seconds = secondsOf(arg);
    if (!seconds) return "not a number of seconds";
    // Set together with the posted task: the flag alone would leave the script hanging, and the
    // task alone would start runNext again while the commands after this one had already run.
    waiting_ = true;
    scheduleNext(*seconds);
  } else if (command.verb == "busy") {
    const auto seconds = secondsOf(arg);
    if (!seconds) return "not a number of seconds";
    // This blocks instead of waiting, so the next command follows in the same turn, ahead of the
    // tasks that fell due meanwhile.
    keepBusy(*seconds);
  } else if (command.verb == "ready") {
    waiting_ = true;
    // The deadline is fixed from the timeout in force now; a later "timeout" line affects only the
    // waits that follow it.
    pollReady(command.line, platform::RunLoop::main().now() + expectTimeout_);
  } else if (command.verb == "expect" || command.verb == "absent") {
    waiting_ = true;
    poll(command, command.verb == "expect", platform::RunLoop::main().now() + expectTimeout_);
  } else if (command.verb == "timeout") {
    const auto seconds = secondsOf(arg);
    if (!seconds) return "not a number of seconds";
    expectTimeout_ = *seconds;
  } else if (command.verb == "snapshot") {
    auto file = platform::joinInside(snapshotDir_, arg + ".png");
    if (!file) return "not a file name";
    platform::makeLocalFolders(snapshotDir_);
    if (!platform::render::writeScreenSnapshot(*file)) return "could not write " + file->string();
    // Recorded only once the picture has been written, so a failed snapshot is not listed.
    snapshots_.push_back(*file);
    platform::log("snapshot", file->string());
  } else if (command.verb == "state") {
    if (arg == "active")
      app.becomeActive();
    else if (arg == "inactive")
      app.resignActive();
    else if (arg == "background")
      app.enterBackground();
    else if (arg == "foreground")
      app.enterForeground();
    else
      return "not a state (active, inactive, background, foreground)";
  } else if (command.verb == "notify") {
    auto payload = service::parseJson(arg);
    if (!payload || !payload->is_object()) return "not a JSON object";
    if (!app.delegate()) return "no application delegate";
    // As the device's push service hands it over (a badge goes on the icon first).
    platform::device::PushService::shared().deliverRemoteNotification(*payload);
  } else if (command.verb == "open") {
    // open CLASS [JSON]: a new screen of the class on the shown tab's stack.
    const size_t space = arg.find_first_of(" \t");
    const std::string className = arg.substr(0, space);
    // A class given without JSON is opened with an empty object as its setup.
    nlohmann::json setup = nlohmann::json::object();
    if (space != std::string::npos) {
      auto parsed = service::parseJson(std::string(trim(std::string_view(arg).substr(space))));
      if (!parsed || !parsed->is_object()) return "the setup is not a JSON object";
      setup = std::move(*parsed);
    }
    std::string error;
    if (!kit::openScreen(className, setup, error)) return error;
  } else if (command.verb == "preview") {
    // preview FILE: the system's preview of a stored document over the shown
    // screen, as a download's row opens it.
    auto host = kit::appHost();
    auto stack = host ? host->currentNavigationStack() : nullptr;
    if (!stack) return "no screen to preview " + arg + " over";
    platform::device::DocumentPreviewController::present(arg, "", stack, false);
  } else if (command.verb == "drag") {
    return runDragCommand(driver_, arg);
  } else if (command.verb == "double-click") {
    return runDoubleClickCommand(driver_, arg);
  } else if (command.verb == "scroll") {
    return runScrollCommand(driver_, arg);
  } else if (command.verb == "check") {
    return runCheckCommand();
  }
  return std::nullopt;
}
