// The media plug-in: audio and video played with GStreamer's playbin, and
// JPEG pictures decoded, loaded the first time a file is played or a JPEG
// picture read.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/device/jpeg_decoder.h"
#include "platform/device/jpeg_frame.h"
#include "platform/device/media_engine.h"
#include "platform/foundation/plugin.h"

namespace {

using platform::device::MediaEvents;
using platform::device::VideoFrame;

// The reports of one pipeline, shared by its bus handler and its video sink
// and dropped with the last of them. Muted when the pipeline is given up:
// nothing of it is reported while it is torn down.
struct Reports {
  explicit Reports(MediaEvents given) : events(std::move(given)) {}
  const MediaEvents events;
  std::atomic<bool> muted{false};
};
using EventsPtr = std::shared_ptr<Reports>;

void forgetEvents(gpointer data) {
  delete static_cast<EventsPtr*>(data);
}

// The reports of a pipeline still wanted; null once it was given up.
const MediaEvents* eventsOf(gpointer data) {
  const Reports& reports = **static_cast<EventsPtr*>(data);
  return reports.muted ? nullptr : &reports.events;
}

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
  const MediaEvents* wanted = eventsOf(data);
  if (!wanted) {
    gst_message_unref(message);
    return GST_BUS_DROP;
  }
  const MediaEvents& events = *wanted;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      // Only the pipeline itself tells its own: its bins keep theirs.
      if (GST_IS_PIPELINE(GST_MESSAGE_SRC(message)) && events.prerolled) events.prerolled();
      break;
    case GST_MESSAGE_EOS:
      if (events.ended) events.ended();
      break;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gchar* debug = nullptr;
      gst_message_parse_error(message, &error, &debug);
      const std::string text = error ? error->message : "unknown error";
      // "streaming stopped, reason not-linked (-1)"
      const bool unlinked = debug && std::strstr(debug, "not-linked");
      if (error) g_error_free(error);
      g_free(debug);
      if (unlinked && events.unlinked)
        events.unlinked(text);
      else if (events.failed)
        events.failed(text);
      break;
    }
    case GST_MESSAGE_ELEMENT: {
      // No element reads the stream (a Core Audio file on this machine).
      const GstStructure* s = gst_message_get_structure(message);
      if (s && gst_structure_has_name(s, "missing-plugin")) {
        const gchar* detail = gst_structure_get_string(s, "detail");
        if (events.failed)
          events.failed(std::string("no element reads ") + (detail ? detail : "the stream"));
      }
      break;
    }
    default:
      break;
  }
  gst_message_unref(message);
  return GST_BUS_DROP;
}

// The sample's picture (BGRA rows) in frame; takes the sample over. False
// when it holds none.
bool takeFrame(GstSample* sample, VideoFrame& frame) {
  if (!sample) return false;
  bool taken = false;
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer &&
      gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    frame.width = GST_VIDEO_INFO_WIDTH(&info);
    frame.height = GST_VIDEO_INFO_HEIGHT(&info);
    frame.stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    const size_t bytes = static_cast<size_t>(frame.stride) * static_cast<size_t>(frame.height);
    if (frame.width > 0 && frame.height > 0 && map.size >= bytes) {
      frame.pixels.assign(map.data, map.data + bytes);
      taken = true;
    }
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return taken;
}

// Hands the sample's picture to the player; takes the sample over.
void deliverSample(GstSample* sample, gpointer data) {
  const MediaEvents* events = eventsOf(data);
  if (!events) {
    if (sample) gst_sample_unref(sample);
    return;
  }
  VideoFrame frame;
  if (takeFrame(sample, frame) && events->frame) events->frame(std::move(frame));
}

// The first picture, as soon as the pipeline has it: a film shows it however
// late the playing frames come (a busy machine drops those that are late).
GstFlowReturn onNewPreroll(GstAppSink* sink, gpointer data) {
  deliverSample(gst_app_sink_pull_preroll(sink), data);
  return GST_FLOW_OK;
}

GstFlowReturn onNewSample(GstAppSink* sink, gpointer data) {
  deliverSample(gst_app_sink_pull_sample(sink), data);
  return GST_FLOW_OK;
}

GstElement* makeAudioSink(bool realAudio) {
  if (realAudio) return gst_element_factory_make("autoaudiosink", nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (sink) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

GstElement* makeVideoSink(const EventsPtr& events) {
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!sink) return nullptr;
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", nullptr);
  g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 2, "drop", TRUE, nullptr);
  gst_caps_unref(caps);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_preroll = onNewPreroll;
  callbacks.new_sample = onNewSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new EventsPtr(events), forgetEvents);
  return sink;
}

// What a video decoder's input is watched with: the reports of its
// pipeline, and whether its stream was refused (what comes after is
// dropped too).
struct DecoderWatch {
  explicit DecoderWatch(EventsPtr given) : reports(std::move(given)) {}
  EventsPtr reports;
  std::atomic<bool> refused{false};
};

// Refuses the decoder's stream, nothing more for the decoder to decode, and
// tells the player at once. Not as an error of the decoder's: a decoding bin
// that is still plugging the decoder in takes the errors it posts meanwhile
// for a decoder that does not fit, and drops them; the pipeline would then
// wait for a picture that never comes, neither failing nor ending.
GstPadProbeReturn refuse(DecoderWatch& watch, int64_t width, int64_t height) {
  if (!watch.refused.exchange(true)) {
    char text[160];
    std::snprintf(text, sizeof text, "a video picture of %lld x %lld pixels, more than %lld",
                  static_cast<long long>(width), static_cast<long long>(height),
                  static_cast<long long>(platform::device::kMaxVideoFramePixels));
    if (const MediaEvents* events = eventsOf(&watch.reports); events && events->refused)
      events->refused(text);
  }
  return GST_PAD_PROBE_DROP;
}

bool pastBound(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width * height > platform::device::kMaxVideoFramePixels;
}

// Before a video decoder decodes: the size its stream announces (from the
// parser or the container), and for Motion JPEG each picture's own header
// (the container's may differ), within the bound.
GstPadProbeReturn onDecoderInput(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
  auto& watch = *static_cast<DecoderWatch*>(data);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    if (watch.refused) return GST_PAD_PROBE_DROP;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    const bool jpeg = caps && gst_caps_get_size(caps) > 0 &&
                      gst_structure_has_name(gst_caps_get_structure(caps, 0), "image/jpeg");
    if (caps) gst_caps_unref(caps);
    if (!jpeg) return GST_PAD_PROBE_OK;
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    const auto frame = platform::device::jpegFrame(
        std::string_view(reinterpret_cast<const char*>(map.data), map.size));
    gst_buffer_unmap(buffer, &map);
    if (frame && pastBound(frame->width, frame->height))
      return refuse(watch, frame->width, frame->height);
    return GST_PAD_PROBE_OK;
  }
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  GstCaps* caps = nullptr;
  gst_event_parse_caps(event, &caps);
  const GstStructure* s =
      caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
  int width = 0, height = 0;
  if (s && gst_structure_get_int(s, "width", &width) &&
      gst_structure_get_int(s, "height", &height) && pastBound(width, height))
    return refuse(watch, width, height);
  return GST_PAD_PROBE_OK;
}

// Each video decoder the player makes: on few threads, its input watched.
void onElementSetup(GstElement*, GstElement* element, gpointer data) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const gchar* klass =
      factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
  if (!klass || !std::strstr(klass, "Decoder") ||
      !(std::strstr(klass, "Video") || std::strstr(klass, "Image")))
    return;
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads"))
    g_object_set(element, "max-threads", platform::device::kVideoDecoderThreads, nullptr);
  GstPad* input = gst_element_get_static_pad(element, "sink");
  if (!input) return;
  gst_pad_add_probe(
      input,
      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
      onDecoderInput, new DecoderWatch(*static_cast<EventsPtr*>(data)),
      [](gpointer watch) { delete static_cast<DecoderWatch*>(watch); });
  gst_object_unref(input);
}

// Pipelines given up, torn down one after another on a thread of the
// plug-in's own, started with the first: stopping one waits for a state
// change under way (up to two seconds for a stream still being recognised,
// a file that is no media at all), which its owner's thread, the main
// thread, must not. The thread lives as long as the process; what it has
// not torn down when the process ends goes with the process.
class Teardowns {
 public:
  void add(GstElement* playbin) {
    std::lock_guard lock(mutex_);
    queue_.push_back(playbin);
    if (!started_) {
      started_ = true;
      std::thread([this] { run(); }).detach();
    }
    ready_.notify_one();
  }
  int pending() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size()) + (busy_ ? 1 : 0);
  }
  void hold(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
    ready_.notify_one();
  }

 private:
  static void tearDown(GstElement* playbin) {
    // Stopping while the stream is still being recognised can lock up the
    // playback elements: let a state change under way end first.
    gst_element_get_state(playbin, nullptr, nullptr, 2 * GST_SECOND);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
  }
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ready_.wait(lock, [this] { return !queue_.empty() && !held_; });
      GstElement* playbin = queue_.front();
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      tearDown(playbin);
      lock.lock();
      busy_ = false;
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<GstElement*> queue_;
  bool busy_ = false;
  bool held_ = false;
  bool started_ = false;
};

Teardowns& teardowns() {
  static auto* all = new Teardowns;  // lives as long as the process (and its thread)
  return *all;
}

class GstPipeline : public platform::device::MediaPipeline {
 public:
  GstPipeline(GstElement* playbin, EventsPtr reports)
      : playbin_(playbin), reports_(std::move(reports)) {}
  ~GstPipeline() override {
    reports_->muted = true;
    teardowns().add(playbin_);
  }
  GstPipeline(const GstPipeline&) = delete;
  GstPipeline& operator=(const GstPipeline&) = delete;

  void setVolume(double volume) override { g_object_set(playbin_, "volume", volume, nullptr); }
  bool start() override {
    if (stalled_) {
      // Left as it was made; with unlinked it tells so once.
      if (std::exchange(tellUnlinked_, false) && reports_->events.unlinked)
        reports_->events.unlinked("Internal data stream error.");
      return true;
    }
    return gst_element_set_state(playbin_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  }
  // Tests: it never starts (stallNextPipelines).
  void stall(bool unlinked) {
    stalled_ = true;
    tellUnlinked_ = unlinked;
  }
  double position() const override {
    if (stalled_) return 0;
    gint64 nanoseconds = 0;
    if (!gst_element_query_position(playbin_, GST_FORMAT_TIME, &nanoseconds)) return 0;
    return static_cast<double>(nanoseconds) / GST_SECOND;
  }

 private:
  GstElement* playbin_;
  EventsPtr reports_;
  bool stalled_ = false;
  bool tellUnlinked_ = false;
};

class GstEngine : public platform::device::MediaEngine {
 public:
  std::unique_ptr<platform::device::MediaPipeline> makePipeline(const std::string& file,
                                                                double volume, bool realAudio,
                                                                MediaEvents events,
                                                                std::string& why) override {
    if (!ready(why)) return nullptr;
    GstElement* playbin = gst_element_factory_make("playbin3", nullptr);
    if (!playbin) playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
      why = "GStreamer has no playbin";
      return nullptr;
    }
    auto shared = std::make_shared<Reports>(std::move(events));
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    g_object_set(playbin, "uri", uri, "volume", volume, nullptr);
    g_free(uri);
    if (GstElement* audio = makeAudioSink(realAudio))
      g_object_set(playbin, "audio-sink", audio, nullptr);
    if (GstElement* video = makeVideoSink(shared))
      g_object_set(playbin, "video-sink", video, nullptr);
    g_signal_connect_data(
        playbin, "element-setup", G_CALLBACK(onElementSetup), new EventsPtr(shared),
        [](gpointer data, GClosure*) { forgetEvents(data); }, static_cast<GConnectFlags>(0));
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, onBusMessage, new EventsPtr(shared), forgetEvents);
    gst_object_unref(bus);
    auto pipeline = std::make_unique<GstPipeline>(playbin, std::move(shared));
    std::lock_guard lock(stallLock_);
    if (stalls_ > 0) {
      --stalls_;
      pipeline->stall(stallUnlinked_);
    }
    return pipeline;
  }

  int teardownsPending() override { return teardowns().pending(); }
  void holdTeardowns(bool held) override { teardowns().hold(held); }
  void stallNextPipelines(int count, bool unlinked) override {
    std::lock_guard lock(stallLock_);
    stalls_ = count;
    stallUnlinked_ = unlinked;
  }

  bool decodeJpeg(const std::string& file, int width, int height, VideoFrame& frame,
                  std::string& why) override {
    return platform::device::decodeScaledJpeg(file, width, height, frame, why);
  }

 private:
  bool ready(std::string& why) {
    std::lock_guard<std::mutex> lock(startLock_);
    if (!started_) {
      GError* error = nullptr;
      ok_ = gst_init_check(nullptr, nullptr, &error);
      if (!ok_) startError_ = error ? error->message : "GStreamer did not start";
      if (error) g_error_free(error);
      started_ = true;
    }
    if (!ok_) why = startError_;
    return ok_;
  }

  // Paused until the first picture waits in the sink, or an error.
  static bool prerolled(GstElement* pipeline, std::string& why) {
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
      why = "the decoder does not start";
      return false;
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 10 * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    const bool done = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
    if (!message) {
      why = "the decoder did not answer";
    } else if (!done) {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      why = error ? error->message : "the picture does not decode";
      if (error) g_error_free(error);
    }
    if (message) gst_message_unref(message);
    return done;
  }

  std::mutex startLock_;
  std::mutex stallLock_;
  int stalls_ = 0;
  bool stallUnlinked_ = false;
  bool started_ = false;
  bool ok_ = false;
  std::string startError_;
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::device::MediaEngine* agentMediaEngine() {
  static auto* engine = new GstEngine;  // lives as long as the process
  return engine;
}
