#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"

namespace platform::ui {
class Window;
}

// The end of a copy of the application started on a data folder another
// copy holds: it says so and goes, having touched no file of the folder.
inline constexpr const char* kAlreadyRunningText = "苇澜人寿已在运行，请使用已打开的窗口";
// Its exit status.
inline constexpr int kAlreadyRunningStatus = 3;
// How long the window says it, in real seconds (the whole end stays
// within two).
inline constexpr double kAlreadyRunningShownSeconds = 1.0;

// The end of a copy started on a data folder it cannot lock (its lock file
// a link, a FIFO, a folder, or not to be made): another copy may hold the
// folder all the same, so this one does not run on it.
inline constexpr const char* kFolderNotLockedText = "数据文件夹无法锁定，苇澜人寿未启动";
inline constexpr int kFolderNotLockedStatus = 4;

// Says on standard error, and with a display in a window of its own for a
// moment, that the application already runs on `dataDir`; the status to
// end with. Standard error on a terminal is where the person looks: then
// the window (its plug-in, the fonts) is not started.
int reportAlreadyRunning(const AppOptions& options, const std::filesystem::path& dataDir);
// The same for a folder that cannot be locked, and why.
int reportFolderNotLocked(const AppOptions& options, const std::filesystem::path& dataDir,
                          const std::string& why);

// The window that says it: the text in the middle of the screen.
std::shared_ptr<platform::ui::Window> makeAlreadyRunningWindow(
    const char* text = kAlreadyRunningText);
