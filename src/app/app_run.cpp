#include "app/app_run.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/already_running.h"
#include "app/app_screens.h"
#include "app/script_runner.h"
#include "app/termination_signals.h"
#include "platform/device/pdf_document.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/data_folder_lock.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/owner_only.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/network_end.h"
#include "platform/render/renderer.h"
#include "platform/render/window_host.h"
#include "platform/ui/application.h"
#include "platform/ui/text_layout.h"
#include "service/download/document_previewer.h"
#include "shell/app_delegate.h"

namespace {

// The end of the process is bounded by these: a second from the quit, with
// room for what the run loop's end and the network's stop take.
constexpr double kStoreWriteSeconds = 0.6;
constexpr double kSettleSeconds = 0.05;

// A script longer than this is no script.
constexpr size_t kMaxScriptBytes = size_t{4} << 20;

std::optional<std::string> readText(const std::filesystem::path& file) {
  auto read = platform::readLocalFile(file, kMaxScriptBytes);
  if (!read.read()) return std::nullopt;
  return std::move(read.bytes);
}

}  // namespace

int endProcess(int status) {
  if (platform::backgroundThreadsRunning() == 0) return status;
  // A thread let go at the end is still at work: the static objects it may
  // use are not taken down under it.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  _exit(status);
}

int runApplication(const AppOptions& options, int argc, const char* const* argv) {
  platform::beginProcessWork();
  // Every file the application makes is its owner's alone.
  platform::createOwnerOnly();
  auto& paths = platform::AppPaths::shared();
  paths.configure(argc, argv);
  if (options.dataDir) paths.setDataDir(*options.dataDir);
  // One copy per data folder: the lock is taken before any store or
  // setting of the folder is read or written, and held for the process's
  // life (the kernel lets go of it however the process ends). A copy that
  // finds it held says so and ends, having touched nothing, before anything
  // else of the start.
  platform::createOwnerFolders(paths.dataDir());
  platform::DataFolderLock::Outcome locked{};
  std::string lockProblem;
  auto lock = platform::DataFolderLock::take(paths.dataDir(), locked, lockProblem);
  if (locked == platform::DataFolderLock::Outcome::kHeldElsewhere)
    return reportAlreadyRunning(options, paths.dataDir());
  // A folder this copy cannot hold (its lock file a link, a FIFO, a folder)
  // may be another copy's all the same: this one does not run on it.
  if (!lock) return reportFolderNotLocked(options, paths.dataDir(), lockProblem);
  // `lock` lives until the run's very end, after every store's last write.

  // Fonts next: their configuration is read beside everything below.
  platform::ui::prepareText();
  std::shared_ptr<ScriptRunner> runner;
  if (options.script) {
    auto text = readText(*options.script);
    if (!text) {
      std::cerr << "agentapp: cannot read " << options.script->string() << "\n";
      return 2;
    }
    std::string error;
    auto commands = parseScript(*text, error);
    if (!commands) {
      std::cerr << "agentapp: " << options.script->string() << ": " << error << "\n";
      return 2;
    }
    runner = std::make_shared<ScriptRunner>(std::move(*commands), options.snapshotDir);
  }

  paths.ensureFolders();
  platform::Settings::shared().load(paths.dataDir());
  if (options.server)
    platform::Settings::shared().set(platform::setting::kServerBaseUrl, *options.server);

  auto& loop = platform::RunLoop::main();
  loop.reset(std::make_shared<platform::SystemClock>());
  platform::startNetwork();
  // Stored documents open in the platform's document preview.
  DocumentPreviewer::setShared(std::make_shared<SystemDocumentPreviewer>());
  auto& app = platform::ui::Application::shared();
  registerAllScreens();
  // Web views show PDF files as their pages (downloaded documents).
  platform::device::installPdfPagesInWebViews();
  app.setDelegate(std::make_shared<AppDelegate>());
  app.launch();

  platform::render::WindowHost host;
  const bool windowed = !options.headless && platform::render::WindowHost::displayAvailable() &&
                        host.open({.title = "苇澜人寿"});
  std::cout << "agentapp: " << (windowed ? "in a window" : "running headless") << ", data in "
            << paths.dataDir().string() << std::endl;

  // Every way out (the script's quit, the time limit, SIGTERM or SIGINT, the
  // window closed) tells the application first, while everything it holds
  // still exists, and only then ends the run loop.
  bool quitting = false;
  auto quit = [&quitting, &loop, &app] {
    app.terminate();
    quitting = true;
    loop.quit();
  };
  TerminationSignals signals(quit);
  // Ctrl+Q or the window's close while the main thread is busy, or the
  // window destroyed from outside: the same end as for a signal.
  host.watchForEnd([&signals] { signals.requestQuit(); });
  int status = 0;
  if (options.snapshot) {
    const auto file = *options.snapshot;
    loop.postAfter(AppOptions::kSnapshotDelay, [file] {
      if (platform::render::writeScreenSnapshot(file))
        std::cout << "agentapp: snapshot " << file.string() << std::endl;
      else
        std::cerr << "agentapp: could not write " << file.string() << "\n";
    });
  }
  if (runner) {
    runner->start([&quit, &status, runner](bool ok, const std::string& message) {
      for (const auto& file : runner->snapshots())
        std::cout << "agentapp: snapshot " << file.string() << std::endl;
      if (!ok) {
        std::cerr << "agentapp: script failed: " << message << "\n";
        status = 1;
      }
      quit();
    });
  }
  if (options.quitAfter)
    loop.postAfter(*options.quitAfter, quit);
  else if (!runner && !windowed)
    loop.postAfter(AppOptions::kHeadlessSeconds, quit);
  if (windowed) {
    while (!quitting && host.step(platform::render::WindowHost::kWaitForEvents)) {
    }
    // Closed from the window (Ctrl+Q, its close button): the rest of the
    // end, too, keeps to the grace period.
    if (!quitting) signals.startGracePeriod();
    host.close();  // its watch calls on `signals` no more
  } else {
    loop.run();
  }
  app.terminate();  // the window closed (the window host has told it), else nothing
  // The application has written its stores. A store write still running in
  // the background is waited for; the rest of the background work (a page
  // laid out, a document drawn, an answer read) makes only what nobody will
  // see, and is not: the threads that end meanwhile are joined, and when one
  // is still at work it is let go: the process is to end without waiting
  // for it (endProcess).
  if (!platform::endProcessWork(kStoreWriteSeconds, kSettleSeconds))
    platform::log("application", "background work left running at the end");
  return status;
}
