/*
 * Plays one opened file at a time through a pipeline made by the media plug-in. open() sets the
 * file, play() builds and starts the pipeline, and stop(), the end or a failure releases it. What
 * the pipeline reports on its own threads goes through a Link to the main run loop, where the bus
 * methods act only if the report's generation is still the current one. The player's own fields
 * have no lock; only the waiting picture in the Link is guarded by a mutex.
 */
#include "platform/device/gst_media_player.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/device/media_engine.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/plugin.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform::device {

// What the streaming threads share with the player: who to tell, which
// pipeline they belong to, and the latest video picture not yet taken.
struct GstMediaPlayer::Link {
  // Weak, because the pipeline's callbacks hold the link and the player holds the pipeline: a
  // strong pointer here would close a cycle.
  std::weak_ptr<GstMediaPlayer> player;
  // Set before the callbacks are made and not changed afterwards, so it is read without the mutex.
  uint64_t generation = 0;
  std::mutex mutex;
  std::optional<VideoFrame> frame;
};

namespace {

using LinkPtr = std::shared_ptr<GstMediaPlayer::Link>;

// The decoder's reports, posted to the main run loop for the player of the
// link while that pipeline is still its own.
MediaEvents eventsFor(const LinkPtr& link) {
  // Each callback shares ownership of the link, so one that runs after the player dropped its own
  // pointer still finds it alive.
  MediaEvents events;
  events.prerolled = [link] {
    RunLoop::main().post([link] {
      if (auto player = link->player.lock()) player->busPrerolled(link->generation);
    });
  };
  events.ended = [link] {
    RunLoop::main().post([link] {
      if (auto player = link->player.lock()) player->busEnded(link->generation);
    });
  };
  events.failed = [link](const std::string& text) {
    RunLoop::main().post([link, text] {
      if (auto player = link->player.lock()) player->busFailed(link->generation, text);
    });
  };
  events.unlinked = [link](const std::string& text) {
    RunLoop::main().post([link, text] {
      if (auto player = link->player.lock()) player->busUnlinked(link->generation, text);
    });
  };
  events.refused = [link](const std::string& text) {
    RunLoop::main().post([link, text] {
      if (auto player = link->player.lock()) player->busFailed(link->generation, text, true);
    });
  };
  events.frame = [link](VideoFrame&& frame) {
    bool post = false;
    {
      std::lock_guard lock(link->mutex);
      // Only a picture put into an empty slot posts a call. If three arrive before the main loop
      // runs, the first posts, the other two overwrite it, and frameArrived takes the third: a
      // slow screen skips pictures instead of queueing them.
      post = !link->frame.has_value();
      link->frame = std::move(frame);
    }
    if (post)
      RunLoop::main().post([link] {
        if (auto player = link->player.lock()) player->frameArrived(link->generation);
      });
  };
  return events;
}

}  // namespace

GstMediaPlayer::GstMediaPlayer() = default;

std::shared_ptr<GstMediaPlayer> GstMediaPlayer::create() {
  // The constructor is private, out of make_shared's reach; a shared owner is needed because the
  // callbacks and the start watch use weak_from_this().
  return std::shared_ptr<GstMediaPlayer>(new GstMediaPlayer());
}

GstMediaPlayer::~GstMediaPlayer() {
  releasePipeline();
}

bool GstMediaPlayer::open(const std::filesystem::path& file) {
  // The old pipeline reads through fileFd_, so it is released before the descriptor is replaced.
  stop();
  finished_ = false;
  failed_ = false;
  // Through the opener: a regular file of a download's size at most, no link.
  LocalOpen opened =
      openLocalFile(file, LocalAccess::kRead,
                    static_cast<uint64_t>(Settings::shared().number(setting::kMaxDownloadBytes)));
  if (!opened.opened()) {
    // An empty path is what play() tests, so after a refused file it does nothing.
    file_.clear();
    fileFd_ = LocalFd();
    return false;
  }
  std::error_code ec;
  file_ = std::filesystem::absolute(file, ec);
  fileFd_ = std::move(opened.fd);
  return true;
}

void GstMediaPlayer::setVolume(double volume) {
  // Kept for pipelines still to be made as well; 1.7 becomes 1.0.
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (pipeline_) pipeline_->setVolume(volume_);
}

void GstMediaPlayer::play() {
  if (file_.empty()) return;
  // With a pipeline held, this only starts it again: the flags and the one allowed restart stay as
  // they are.
  if (pipeline_) {
    if (!pipeline_->start()) {
      busFailed(generation_, "the pipeline does not start");
      return;
    }
    playing_ = true;
    return;
  }
  finished_ = false;
  failed_ = false;
  startedAgain_ = false;
  if (startPipeline()) playing_ = true;
}

void GstMediaPlayer::stop() {
  playing_ = false;
  releasePipeline();
}

double GstMediaPlayer::position() const {
  return pipeline_ ? pipeline_->position() : 0;
}

// A new pipeline started and watched until it prerolls; false, the failure
// told, when none starts.
bool GstMediaPlayer::startPipeline() {
  if (!buildPipeline()) {
    // Told here and not through busFailed, which ignores calls while no pipeline is held.
    playing_ = false;
    failed_ = true;
    platform::log("media player", "cannot play " + file_.string());
    tellFailed();
    return false;
  }
  prerolled_ = false;
  if (!pipeline_->start()) {
    busFailed(generation_, "the pipeline does not start");
    return false;
  }
  starting_ = std::make_unique<InFlight>();
  // The timer holds the player weakly and remembers the generation, so it neither keeps the player
  // alive nor acts on a later pipeline.
  startWatch_ = RunLoop::main().postAfter(kStartSeconds,
                                          [player = weak_from_this(), generation = generation_] {
                                            if (auto self = player.lock())
                                              self->startOverdue(generation);
                                          });
  return true;
}

bool GstMediaPlayer::buildPipeline() {
  auto* engine = pluginInterface<MediaEngine>(kMediaPlugin, kMediaEntry);
  if (!engine) return false;
  auto link = std::make_shared<Link>();
  link->player = weak_from_this();
  // The next number is only lent to the link here; generation_ takes it once the pipeline exists,
  // so a failed build changes nothing.
  link->generation = generation_ + 1;
  std::string why;
  pipeline_ = engine->makePipeline(fileFd_.nameForLibrary(), volume_,
                                   Settings::shared().text(setting::kMediaOutputs) == "real",
                                   eventsFor(link), why);
  if (!pipeline_) {
    platform::log("media player", why);
    return false;
  }
  generation_ = link->generation;
  link_ = std::move(link);
  return true;
}

void GstMediaPlayer::startOverdue(uint64_t generation) {
  if (generation != generation_ || !pipeline_ || prerolled_) return;
  if (startedAgain_) {
    busFailed(generation, "it did not start");
    return;
  }
  // The cast makes the log read "10 s" instead of "10.000000 s".
  startAgain("not prerolled in " + std::to_string(static_cast<int>(kStartSeconds)) + " s");
}

// The pipeline that did not start is released (and torn down on the
// plug-in's thread) and a new one plays from the beginning.
void GstMediaPlayer::startAgain(const std::string& why) {
  platform::log("media player",
                file_.filename().string() + " did not start (" + why + "): playing it anew");
  // Set before the new start, so that a second stall goes to busFailed instead of restarting
  // without end.
  startedAgain_ = true;
  releasePipeline();
  startPipeline();
}

void GstMediaPlayer::releasePipeline() {
  // Comes before the early return, so the watch and the work in flight end even when no pipeline
  // is held.
  startWatch_.cancel();
  starting_.reset();
  if (!pipeline_) return;
  auto pipeline = std::move(pipeline_);
  link_.reset();
  // Reports still queued for the old pipeline stop matching. The first pipeline is 1, its release
  // makes the number 2, and the next pipeline is 3.
  ++generation_;
  pipeline.reset();
}

void GstMediaPlayer::busPrerolled(uint64_t generation) {
  if (generation != generation_ || !pipeline_) return;
  prerolled_ = true;
  startWatch_.cancel();
  starting_.reset();
}

void GstMediaPlayer::busEnded(uint64_t generation) {
  if (generation != generation_ || !pipeline_) return;
  playing_ = false;
  finished_ = true;
  // Released before the listener is told, so a play() made from within the notice builds a new
  // pipeline.
  releasePipeline();
  tellFinished();
}

void GstMediaPlayer::busFailed(uint64_t generation, const std::string& message, bool tooLarge) {
  if (generation != generation_ || !pipeline_) return;
  playing_ = false;
  failed_ = true;
  setFailureText(tooLarge ? kVideoFrameTooLargeText : "");
  platform::log("media player", "cannot play " + file_.filename().string() + ": " + message);
  releasePipeline();
  tellFailed();
}

void GstMediaPlayer::busUnlinked(uint64_t generation, const std::string& message) {
  if (generation != generation_ || !pipeline_) return;
  // Only a first pipeline that has not prerolled is replaced; after that the same report is a
  // failure.
  if (prerolled_ || startedAgain_) {
    busFailed(generation, message);
    return;
  }
  startAgain(message);
}

void GstMediaPlayer::frameArrived(uint64_t generation) {
  if (generation != generation_ || !link_) return;
  std::optional<VideoFrame> frame;
  {
    std::lock_guard lock(link_->mutex);
    // Emptying the slot lets the next picture post again. The listener is called after the lock is
    // dropped, so the decoder's thread does not wait for it.
    frame.swap(link_->frame);
  }
  if (frame) tellFrame(*frame);
}

}  // namespace platform::device
