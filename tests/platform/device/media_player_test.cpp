#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "platform/device/gst_media_player.h"
#include "platform/device/media_engine.h"
#include "platform/device/media_samples.h"
#include "platform/device/movie_player_view_controller.h"
#include "platform/foundation/log.h"
#include "platform/foundation/plugin.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/image_view.h"
#include "platform/ui/testing/ui_test.h"
#include "support/log_sink_guard.h"
#include "support/printers.h"
#include "support/wait_for.h"

namespace platform::device {
namespace {

constexpr int kMovieWidth = 96;
constexpr int kMovieHeight = 64;

// One-second fixtures made once per run with GStreamer's encoders.
class MediaPlayerTest : public ui::UiTest {
 public:
  static void SetUpTestSuite() {
    folder() = std::filesystem::path(::testing::TempDir()) /
               ("media_player_test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder());
    const std::map<std::string, MediaSample> samples = {
        {"tone.wav", MediaSample::Wav},     {"tone.mp3", MediaSample::Mp3},
        {"tone.aif", MediaSample::Aiff},    {"ball.mov", MediaSample::MjpegMov},
        {"ball.mp4", MediaSample::H264Mp4},
    };
    for (const auto& [name, kind] : samples) {
      std::string error;
      ASSERT_TRUE(writeMediaSample(kind, folder() / name, 1.0, error, kMovieWidth, kMovieHeight))
          << name << ": " << error;
    }
    // Films whose pictures pass the bound (their decoding would hold some
    // hundreds of megabytes), small on disk.
    std::string error;
    ASSERT_TRUE(
        writeMediaSample(MediaSample::MjpegMov, folder() / "wide.mov", 0.2, error, 2000, 1500))
        << error;
    ASSERT_TRUE(
        writeMediaSample(MediaSample::H264Mp4, folder() / "wide.mp4", 0.2, error, 1920, 1200))
        << error;
    std::ofstream(folder() / "notes.mp4") << "not a movie at all\n";
    // A Core Audio file's header: this machine's GStreamer reads no such file.
    std::ofstream(folder() / "beep.caf", std::ios::binary)
        << std::string("caff\0\1\0\0desc\0\0\0\0\0\0\0\x20", 20) << std::string(32, '\x11');
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
  }
  static std::filesystem::path& folder() {
    static std::filesystem::path path;
    return path;
  }

 protected:
  void SetUp() override {
    UiTest::SetUp();
    Settings::shared().set(setting::kMediaOutputs, "fake");
  }
  void TearDown() override {
    driver.settle();
    Settings::shared().clearOverrides();
    setLogSink(nullptr);
    UiTest::TearDown();
  }
};

TEST_F(MediaPlayerTest, EachFixturePlaysToItsEndAtTheVolumeSet) {
  for (const char* name : {"tone.wav", "tone.mp3", "tone.aif", "ball.mov", "ball.mp4"}) {
    SCOPED_TRACE(name);
    auto player = GstMediaPlayer::create();
    int ends = 0;
    player->setFinishHandler([&] { ++ends; });
    ASSERT_TRUE(player->open(folder() / name));
    player->setVolume(0.5);
    player->play();
    EXPECT_TRUE(player->playing());
    EXPECT_DOUBLE_EQ(player->volume(), 0.5);
    ASSERT_TRUE(testsupport::waitFor([&] { return player->position() > 0.1; }))
        << player->failed() << player->finished() << player->position();
    EXPECT_TRUE(player->playing());
    ASSERT_TRUE(testsupport::waitFor([&] { return ends > 0; }));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player->finished());
    EXPECT_FALSE(player->playing());
    EXPECT_FALSE(player->failed());
    EXPECT_FALSE(player->hasPipeline());
  }
}

TEST_F(MediaPlayerTest, StopReleasesThePipelineAndPlayStartsAgain) {
  auto player = GstMediaPlayer::create();
  int ends = 0;
  player->setFinishHandler([&] { ++ends; });
  ASSERT_TRUE(player->open(folder() / "tone.mp3"));
  player->play();
  ASSERT_TRUE(testsupport::waitFor([&] { return player->position() > 0.2; }))
      << "failed " << player->failed() << " finished " << player->finished() << " ends " << ends
      << " position " << player->position();
  player->stop();
  EXPECT_FALSE(player->playing());
  EXPECT_FALSE(player->hasPipeline());
  EXPECT_EQ(player->position(), 0);
  RunLoop::main().runFor(0.1);
  EXPECT_EQ(ends, 0);  // nothing of the released pipeline arrives

  player->play();
  EXPECT_TRUE(player->hasPipeline());
  ASSERT_TRUE(testsupport::waitFor([&] { return ends == 1; }))
      << "failed " << player->failed() << " playing " << player->playing() << " position "
      << player->position();
}

size_t linesWith(const std::vector<std::string>& lines, const std::string& words) {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
    return line.find(words) != std::string::npos;
  }));
}

// A player, its ends, failures and log lines counted.
struct CountedPlayer {
  CountedPlayer() {
    player->setFinishHandler([this] { ++ends; });
    player->setFailureHandler([this] { ++failures; });
  }
  size_t linesWith(const std::string& words) const {
    return platform::device::linesWith(lines, words);
  }

  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink{[this](const std::string& line) { lines.push_back(line); }};
  std::shared_ptr<GstMediaPlayer> player = GstMediaPlayer::create();
  int ends = 0;
  int failures = 0;
};

// A pipeline that stalls before it prerolls (held so by the plug-in here),
// or whose first data finds nothing linked, is given up and the file played
// anew by a second pipeline, once: the person hears it from its beginning.
// When the second does not start either the player fails, and says so,
// rather than stay silent for ever.
TEST_F(MediaPlayerTest, APipelineThatDoesNotStartIsPlayedAnewOnce) {
  auto* engine = pluginInterface<MediaEngine>(kMediaPlugin, kMediaEntry);
  ASSERT_TRUE(engine);
  const struct {
    const char* how;
    int stalls;
    bool unlinked;
  } cases[] = {{"stalled", 1, false},
               {"unlinked", 1, true},
               {"stalled twice", 2, false},
               {"unlinked twice", 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    engine->stallNextPipelines(c.stalls, c.unlinked);
    CountedPlayer tone;
    ASSERT_TRUE(tone.player->open(folder() / "tone.wav"));
    tone.player->play();
    for (int stall = 0; stall < c.stalls; ++stall) {
      if (!c.unlinked) {
        // A stalled pipeline is given its time, and no more.
        RunLoop::main().runFor(GstMediaPlayer::kStartSeconds - 0.5);
        EXPECT_EQ(tone.linesWith("playing it anew"), static_cast<size_t>(stall));
        EXPECT_EQ(tone.failures, 0);
        RunLoop::main().runFor(0.5);
      }
      RunLoop::main().runPending();
    }
    engine->stallNextPipelines(0, false);
    EXPECT_EQ(tone.linesWith("tone.wav did not start"), 1u);
    if (c.stalls == 1) {
      EXPECT_TRUE(tone.player->playing());
      ASSERT_TRUE(testsupport::waitFor([&] { return tone.ends + tone.failures > 0; }));
      EXPECT_EQ(tone.ends, 1);
      EXPECT_TRUE(tone.player->finished());
    } else {
      EXPECT_EQ(tone.failures, 1);
      EXPECT_TRUE(tone.player->failed());
      EXPECT_FALSE(tone.player->playing());
      EXPECT_FALSE(tone.player->hasPipeline());
      EXPECT_EQ(tone.linesWith("cannot play tone.wav"), 1u);
    }
    RunLoop::main().runFor(3 * GstMediaPlayer::kStartSeconds);
    EXPECT_EQ(tone.ends + tone.failures, 1);
    EXPECT_EQ(tone.linesWith("playing it anew"), 1u);
  }
}

// A pipeline that has prerolled plays on however long it then takes: its
// file is never played anew.
TEST_F(MediaPlayerTest, APipelineThatStartedIsNotPlayedAnew) {
  CountedPlayer tone;
  ASSERT_TRUE(tone.player->open(folder() / "tone.wav"));
  tone.player->play();
  // In real time, the clock held: it prerolls before it plays.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return tone.player->position() > 0.1; },
                                       testsupport::kWaitSeconds));
  RunLoop::main().runPending();
  RunLoop::main().runFor(3 * GstMediaPlayer::kStartSeconds);
  // Still playing, or (a machine that stalled a second) played to its end.
  EXPECT_TRUE(tone.player->playing() || tone.player->finished());
  ASSERT_TRUE(testsupport::waitFor([&] { return tone.ends + tone.failures > 0; }));
  EXPECT_EQ(tone.ends, 1);
  EXPECT_EQ(tone.failures, 0);
  EXPECT_EQ(tone.linesWith("did not start"), 0u);
}

TEST_F(MediaPlayerTest, UnreadableFilesFailQuietly) {
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& line) { lines.push_back(line); });
  for (const char* name : {"notes.mp4", "beep.caf"}) {
    SCOPED_TRACE(name);
    auto player = GstMediaPlayer::create();
    int failures = 0;
    player->setFailureHandler([&] { ++failures; });
    ASSERT_TRUE(player->open(folder() / name));
    player->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return failures > 0; }));
    EXPECT_TRUE(player->failed());
    EXPECT_FALSE(player->playing());
    EXPECT_FALSE(player->finished());
    EXPECT_FALSE(player->hasPipeline());
  }
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_FALSE(GstMediaPlayer::create()->open(folder() / "missing.mp3"));
}

// Stopping a pipeline waits for a state change under way (up to two
// seconds for a file that is no media at all): the player lets go of it at
// once and the plug-in tears it down on a thread of its own. Its teardowns
// are held at their gate here, so each pipeline given up is still waiting
// when the player, on the main thread, has returned; nothing of it is
// reported meanwhile.
TEST_F(MediaPlayerTest, APipelineGivenUpIsTornDownOffTheMainThread) {
  auto* engine = pluginInterface<MediaEngine>(kMediaPlugin, kMediaEntry);
  ASSERT_TRUE(engine);
  ASSERT_TRUE(testsupport::waitFor([&] { return engine->teardownsPending() == 0; }));
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& line) { lines.push_back(line); });
  engine->holdTeardowns(true);
  struct Held {
    const char* name;
    const char* how;
  } cases[] = {{"notes.mp4", "stopped while recognised"},
               {"notes.mp4", "failed"},
               {"tone.wav", "stopped while playing"},
               {"ball.mp4", "dropped while playing"}};
  int given = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.how);
    auto player = GstMediaPlayer::create();
    int failures = 0;
    int ends = 0;
    player->setFailureHandler([&] { ++failures; });
    player->setFinishHandler([&] { ++ends; });
    ASSERT_TRUE(player->open(folder() / c.name));
    player->play();
    ASSERT_TRUE(player->hasPipeline());
    const std::string how = c.how;
    if (how == "failed") {
      ASSERT_TRUE(testsupport::waitFor([&] { return failures > 0; }));
    } else if (how == "stopped while recognised") {
      player->stop();
    } else {
      ASSERT_TRUE(testsupport::waitFor([&] { return player->position() > 0.1; }));
      if (how == "stopped while playing") {
        player->stop();
      } else {
        player.reset();
      }
    }
    if (player) {
      EXPECT_FALSE(player->hasPipeline());
    }
    // A pipeline that stalled before it started on a busy machine, played
    // anew, is one given up too.
    EXPECT_EQ(static_cast<size_t>(engine->teardownsPending()),
              static_cast<size_t>(++given) + linesWith(lines, "playing it anew"))
        << "torn down on the player's thread";
    const int failed = failures;
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(failures, failed) << "a pipeline given up reported";
    EXPECT_EQ(ends, 0);
  }
  engine->holdTeardowns(false);
  EXPECT_TRUE(testsupport::waitFor([&] { return engine->teardownsPending() == 0; }));
}

TEST_F(MediaPlayerTest, TheMovieScreenShowsTheFramesAndClosesAtTheEnd) {
  auto screen = std::make_shared<ui::ViewController>();
  showWindow(screen);
  auto movie = MoviePlayerViewController::present(folder() / "ball.mov", screen, false);
  driver.settle();
  ASSERT_TRUE(screen->presentedViewController());
  ASSERT_TRUE(testsupport::waitFor([&] { return movie->pictureView()->image() != nullptr; }));
  EXPECT_EQ(movie->pictureView()->image()->pixelWidth(), kMovieWidth);
  EXPECT_EQ(movie->pictureView()->image()->pixelHeight(), kMovieHeight);
  EXPECT_TRUE(movie->player()->playing());

  ASSERT_TRUE(testsupport::waitFor([&] { return !movie->player()->playing(); }));
  driver.settle();
  EXPECT_TRUE(movie->player()->finished());
  EXPECT_FALSE(screen->presentedViewController());
}

// A video the player cannot read: the black player goes and the presenter
// hears of it, to say so as it says other failures; a film whose pictures
// pass the bound is refused before one is decoded, and the presenter is
// told why.
TEST_F(MediaPlayerTest, AMovieThatCannotPlayDismissesThePlayerAndTellsThePresenter) {
  auto screen = std::make_shared<ui::ViewController>();
  showWindow(screen);
  const struct {
    const char* name;
    std::string why;
  } cases[] = {{"notes.mp4", ""},
               {"missing.mp4", ""},
               {"wide.mov", kVideoFrameTooLargeText},
               {"wide.mp4", kVideoFrameTooLargeText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int failures = 0, frames = 0;
    std::string told = "(nothing)";
    auto movie = MoviePlayerViewController::present(folder() / c.name, screen, false,
                                                    [&](const std::string& why) {
                                                      ++failures;
                                                      told = why;
                                                    });
    movie->player()->setFrameHandler([&](const VideoFrame&) { ++frames; });
    driver.settle();
    ASSERT_TRUE(testsupport::waitFor([&] { return failures > 0; }))
        << "playing " << movie->player()->playing() << " finished " << movie->player()->finished()
        << " position " << movie->player()->position();
    driver.settle();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(told, c.why);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(movie->pictureView() && movie->pictureView()->image());
    EXPECT_FALSE(screen->presentedViewController());
  }
}

TEST_F(MediaPlayerTest, DoneStopsTheMovieAndDismissesIt) {
  auto screen = std::make_shared<ui::ViewController>();
  showWindow(screen);
  auto movie = MoviePlayerViewController::present(folder() / "ball.mp4", screen, false);
  driver.settle();
  ASSERT_TRUE(movie->player()->playing());
  ASSERT_TRUE(driver.tapText(MoviePlayerViewController::kDoneTitle));
  driver.settle();
  EXPECT_FALSE(movie->player()->playing());
  EXPECT_FALSE(movie->player()->finished());
  EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
}  // namespace platform::device
