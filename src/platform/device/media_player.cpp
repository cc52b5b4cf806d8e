/*
 * Chooses which player callers get: one factory slot is read at each creation, so installing
 * another affects later players only.
 */
#include "platform/device/media_player.h"

#include "platform/device/gst_media_player.h"

namespace platform::device {

namespace {

MediaPlayerFactory& installedFactory() {
  static MediaPlayerFactory* factory =
      new MediaPlayerFactory;  // made on first use, never destroyed
  return *factory;
}

}  // namespace

std::shared_ptr<MediaPlayer> makeMediaPlayer() {
  // An empty std::function tests false, which leads to the GStreamer player.
  if (const auto& factory = installedFactory()) return factory();
  return GstMediaPlayer::create();
}

void setMediaPlayerFactory(MediaPlayerFactory factory) {
  installedFactory() = std::move(factory);
}

}  // namespace platform::device
