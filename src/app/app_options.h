#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The command line of agentapp.
struct AppOptions {
  std::optional<std::string> server;              // --server URL: the agent server's base address
  std::optional<std::filesystem::path> dataDir;   // --data-dir DIR
  bool headless = false;                          // --headless: no window even with a display
  std::optional<std::filesystem::path> script;    // --script FILE
  std::filesystem::path snapshotDir = ".";        // --snapshot-dir DIR: where scripts' snapshots go
  std::optional<std::filesystem::path> snapshot;  // --snapshot FILE: the screen after start-up
  std::optional<double> quitAfter;                // --quit-after SECONDS (real time)
  bool help = false;

  // Without a script or --quit-after, a headless run ends by itself after
  // this many seconds.
  static constexpr double kHeadlessSeconds = 15;
  // --snapshot is taken this long after start-up.
  static constexpr double kSnapshotDelay = 3;
};

// No value, and the reason in error, for an unknown or incomplete argument.
std::optional<AppOptions> parseAppOptions(int argc, const char* const* argv, std::string& error);
std::string appHelpText();
