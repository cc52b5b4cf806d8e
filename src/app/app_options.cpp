/*
 * Turns the argument list into an AppOptions in one pass and holds the help text. Each argument is
 * compared with the option names in turn; a local helper fetches the value where one is due and
 * moves the loop's index on when that value is an argument of its own. The first bad argument ends
 * the pass: the caller then gets no options, just the reason in error. Apart from the number of
 * seconds, values are stored as given, without a look at whether a file, folder or address exists.
 */
#include "app/app_options.h"

#include <cstdlib>

std::optional<AppOptions> parseAppOptions(int argc, const char* const* argv, std::string& error) {
  AppOptions options;
  // Starts at 1 because argv[0] is the program's name. An option given twice keeps its last value,
  // and --help does not stop the pass, so a bad argument after it still fails the whole line.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    bool missing = false;
    // Accepts both "--server URL" and "--server=URL". It may be called for several names per
    // argument, but moves i on only when the name matches exactly, so the calls that do not match
    // have no effect.
    auto value = [&](const std::string& name) -> std::optional<std::string> {
      if (arg == name) {
        // The next argument is taken whatever it looks like: "--script --headless" names a script
        // "--headless" and does not switch the window off.
        if (i + 1 < argc) return std::string(argv[++i]);
        missing = true;
        return std::nullopt;
      }
      // The "=" belongs to the comparison, so "--snapshot-dir=out" is not mistaken for
      // "--snapshot" and the order of the tests below does not matter. "--server=" yields an empty
      // text, which still counts as a value and sets the option.
      if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (auto server = value("--server")) {
      options.server = *server;
    } else if (auto dir = value("--data-dir")) {
      options.dataDir = *dir;
    } else if (auto script = value("--script")) {
      options.script = *script;
    } else if (auto dir = value("--snapshot-dir")) {
      options.snapshotDir = *dir;
    } else if (auto file = value("--snapshot")) {
      options.snapshot = *file;
    } else if (auto seconds = value("--quit-after")) {
      char* end = nullptr;
      const double n = std::strtod(seconds->c_str(), &end);
      // strtod leaves end at the first character it did not use: "15s" stops at the "s" and is
      // refused, "1.5" stops at the closing zero and passes. An empty text also stops at a zero,
      // hence its own test. !(n >= 0) refuses negative numbers and NaN alike, where n < 0 would
      // let NaN through; 0 is allowed.
      if (seconds->empty() || *end || !(n >= 0)) {
        error = "bad number of seconds: " + *seconds;
        return std::nullopt;
      }
      options.quitAfter = n;
    } else {
      // An option that lacks its value matches none of the branches above, just like an unknown
      // one; missing tells the two apart. "--script" as the last argument gives "a value is
      // missing after --script", while "--foo" gives "unknown argument: --foo".
      error = missing ? "a value is missing after " + arg : "unknown argument: " + arg;
      return std::nullopt;
    }
    if (missing) {
      error = "a value is missing after " + arg;
      return std::nullopt;
    }
  }
  // error is not touched on success, so callers have to judge by the returned optional and not by
  // an empty error.
  return options;
}

// One literal written by hand, not built from the parser: a new option has to be added in both
// places. Its numbers repeat constants kept elsewhere, such as the 15 seconds of
// AppOptions::kHeadlessSeconds and the exit status 3 of kAlreadyRunningStatus, and have to change
// with them.
std::string appHelpText() {
  return "agentapp: the field-agent application.\n"
         "\n"
         "Usage: agentapp [--server URL] [--data-dir DIR] [--headless] [--script FILE]\n"
         "                [--snapshot-dir DIR] [--snapshot FILE] [--quit-after SECONDS]\n"
         "\n"
         "  --server URL        the agent server's base address (setting serverBaseUrl)\n"
         "  --data-dir DIR      the data folder (defaults, stores, databases, downloads);\n"
         "                      one copy runs on a folder at a time: another one says so\n"
         "                      and ends with status 3, touching nothing\n"
         "  --headless          no window, even when a display is available\n"
         "  --script FILE       runs an automation script after start-up (see below)\n"
         "  --snapshot-dir DIR  where the script's snapshots go (default: here)\n"
         "  --snapshot FILE     a PNG of the screen a few seconds after start-up\n"
         "  --quit-after N      ends after N real seconds; a headless run without a\n"
         "                      script ends after 15 seconds\n"
         "\n"
         "Script lines (blank lines and lines starting with # are skipped):\n"
         "  tap TEXT            taps the view showing TEXT\n"
         "  tap-tag N           taps the view tagged N\n"
         "  tap-at X Y          taps the screen at X, Y (points from the top left)\n"
         "  tap-outlet NAME     taps the view of that outlet name (picture-only buttons\n"
         "                      have one: moreButton on the home bar, tabButton1 to 4)\n"
         "  double-click X Y | NAME\n"
         "                      two quick taps at X, Y or on the view of that outlet name\n"
         "                      (or showing that text); taps wait while a screen slides\n"
         "                      in or out, the second tap of a double click does not\n"
         "  alert BUTTON        taps a button of the front alert\n"
         "  type FIELD TEXT     types TEXT into the field of that outlet name or placeholder\n"
         "                      (the log shows ****** for what goes into a secure field)\n"
         "  return              presses return in the field being edited\n"
         "  wait SECONDS        lets the application run\n"
         "  busy SECONDS        keeps the main thread busy for SECONDS of real time, in one\n"
         "                      task: nothing else runs meanwhile (tests of the end)\n"
         "  ready               waits up to 10 s until the start-up authentication has\n"
         "                      brought its app token and no request is pending, else fails\n"
         "  expect TEXT         waits up to 10 s for TEXT on screen, else fails\n"
         "  absent TEXT         waits up to 10 s for TEXT to leave the screen, else fails\n"
         "  timeout SECONDS     how long the following expect, absent and ready lines wait\n"
         "  snapshot NAME       writes NAME.png of the screen into the snapshot folder\n"
         "  state STATE         active, inactive, background or foreground\n"
         "  notify JSON         delivers a remote notification with that payload\n"
         "  open CLASS [JSON]   pushes a new screen of a registered class on the shown\n"
         "                      tab's stack, first setting what the JSON object holds\n"
         "  drag X1 Y1 X2 Y2 [SECONDS]\n"
         "                      puts a finger down at X1, Y1, moves it to X2, Y2 (over\n"
         "                      SECONDS, else at once) and lifts it: pull to refresh,\n"
         "                      pull-up paging, swipe to delete\n"
         "  scroll NAME DY      moves the content of the scroll view of that outlet name\n"
         "                      (or holding the view showing that text) by DY points\n"
         "  check               checks the screen shown: text that does not stand out\n"
         "                      3:1 from what lies behind it, is cut short, covered or\n"
         "                      printed over other text, controls that something lies\n"
         "                      over, bar items smaller than 44 x 44 points to touch;\n"
         "                      fails naming each view\n"
         "  quit                ends the application (also the end of the script)\n";
}
