/*
 * Stands in for a real player by keeping flags and counts instead of decoding. After install(),
 * the media player factory makes these and also holds them in a shared list, so a test can reach a
 * player its screen created and drive it to its end or failure.
 */
#include "platform/device/recording_media_player.h"

#include "platform/foundation/limit_settings.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/settings.h"

namespace platform::device {

std::vector<std::shared_ptr<RecordingMediaPlayer>>& RecordingMediaPlayer::made() {
  static std::vector<std::shared_ptr<RecordingMediaPlayer>> players;
  return players;
}

void RecordingMediaPlayer::install() {
  made().clear();
  setMediaPlayerFactory([]() -> std::shared_ptr<MediaPlayer> {
    auto player = std::make_shared<RecordingMediaPlayer>();
    made().push_back(player);
    return player;
  });
}

void RecordingMediaPlayer::uninstall() {
  setMediaPlayerFactory(nullptr);
  made().clear();
}

// Stops what was playing first, which counts as a stop. A file without a size within the download
// limit leaves file_ empty, so play() then does nothing.
bool RecordingMediaPlayer::open(const std::filesystem::path& file) {
  stop();
  finished_ = false;
  failed_ = false;
  // As the real player takes it: through the opener.
  const bool fit =
      localFileSize(file,
                    static_cast<uint64_t>(Settings::shared().number(setting::kMaxDownloadBytes)))
          .has_value();
  file_ = fit ? file : std::filesystem::path();
  return !file_.empty();
}

void RecordingMediaPlayer::play() {
  if (file_.empty()) return;
  playing_ = true;
  ++playCount_;
}

void RecordingMediaPlayer::stop() {
  // Only a stop that interrupts playback counts.
  if (playing_) ++stopCount_;
  playing_ = false;
}

void RecordingMediaPlayer::finish() {
  // The flags change before the handler is told, so it already sees the player finished.
  playing_ = false;
  finished_ = true;
  tellFinished();
}

void RecordingMediaPlayer::fail() {
  playing_ = false;
  failed_ = true;
  tellFailed();
}

}  // namespace platform::device
