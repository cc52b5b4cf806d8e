/*
 * Runs named animations without any ticking: each entry stores when it began, and the value shown
 * is computed from the main run loop's clock when someone asks. Adding an animation also posts a
 * delayed task that ends it. Finishing, removal, replacement and the layer's destruction all pass
 * through stop(), which keeps the count of moving animations balanced and reports the end once.
 */
#include "platform/ui/layer.h"

#include <cmath>

#include "platform/foundation/run_loop.h"

namespace platform::ui {

double LayerAnimation::totalDuration() const {
  // Tested before multiplying, since a zero duration times infinity would not be a number.
  if (!std::isfinite(repeatCount)) return kForever;
  return std::max(0.0, duration) * std::max(0.0, repeatCount);
}

// Splits the elapsed time into whole cycles and a part. From 0 to 10 in 2 seconds, repeated 3
// times, 3 seconds give 1.5 cycles: 5, or 15 when cumulative. At 6 seconds the result is 10, or
// 30.
double LayerAnimation::valueAt(double elapsed) const {
  const double span = toValue - fromValue;
  if (duration <= 0) return toValue;
  elapsed = std::clamp(elapsed, 0.0, totalDuration());
  const double cycles = elapsed / duration;
  double whole = std::floor(cycles);
  double part = cycles - whole;
  // At the very end of a cycle the value is the cycle's end, not the next
  // cycle's start.
  if (part == 0 && whole > 0) {
    whole -= 1;
    part = 1;
  }
  return fromValue + span * part + (cumulative ? span * whole : 0);
}

namespace {
int gInMotion = 0;  // main thread only
}  // namespace

int Layer::animationsInMotion() {
  return gInMotion;
}

Layer::Layer() : alive_(std::make_shared<Layer*>(this)) {}

// Clearing the shared pointer makes end tasks still waiting in the run loop return without
// touching the layer.
Layer::~Layer() {
  *alive_ = nullptr;
  for (auto& [key, r] : animations_) stop(r, false);
}

void Layer::stop(Running& r, bool finished) {
  // An animation that stays after its end is stopped again when it is later removed; the flag
  // keeps it from being counted down or reported twice.
  if (r.stopped) return;
  r.stopped = true;
  --gInMotion;
  if (auto done = std::move(r.animation.didStop)) {
    r.animation.didStop = nullptr;
    // Posted rather than called here, so a handler that adds or removes animations cannot disturb
    // a loop over the map.
    RunLoop::main().post([done, finished] { done(finished); });
  }
}

bool Layer::isOver(const Running& r, double now) const {
  return now - r.began >= r.animation.totalDuration();
}

void Layer::scheduleEnd(const std::string& key, const Running& r) {
  const double total = r.animation.totalDuration();
  if (!std::isfinite(total)) return;
  std::weak_ptr<Layer*> weak = alive_;
  const uint64_t serial = r.serial;
  RunLoop::main().postAfter(total, [weak, key, serial] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    Layer& layer = **alive;
    auto it = layer.animations_.find(key);
    // The serial tells a replacement under the same key from the animation this task was made for:
    // if serial 1 was replaced by 2, the old task leaves the new one alone.
    if (it == layer.animations_.end() || it->second.serial != serial) return;
    stop(it->second, true);
    if (it->second.animation.removedOnCompletion) layer.animations_.erase(it);
  });
}

void Layer::addAnimation(LayerAnimation animation, const std::string& key) {
  if (auto it = animations_.find(key); it != animations_.end()) {
    stop(it->second, false);
    animations_.erase(it);
  }
  Running r{std::move(animation), RunLoop::main().now(), ++serial_};
  ++gInMotion;
  auto [it, inserted] = animations_.emplace(key, std::move(r));
  scheduleEnd(key, it->second);
}

void Layer::removeAnimation(const std::string& key) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  stop(it->second, false);
  animations_.erase(it);
}

void Layer::removeAllAnimations() {
  for (auto& [key, r] : animations_) stop(r, false);
  animations_.clear();
}

const LayerAnimation* Layer::animation(const std::string& key) const {
  auto it = animations_.find(key);
  if (it == animations_.end()) return nullptr;
  const Running& r = it->second;
  // The end task may run a little after the time is up, so a finished animation is already treated
  // as gone. The pointer returned below points into the map and is valid only while the entry
  // stays there.
  if (r.animation.removedOnCompletion && isOver(r, RunLoop::main().now())) return nullptr;
  return &r.animation;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (auto& [key, r] : animations_)
    if (animation(key)) keys.push_back(key);
  return keys;
}

std::optional<double> Layer::presentationValue(const std::string& keyPath) const {
  const double now = RunLoop::main().now();
  std::optional<double> value;
  for (auto& [key, r] : animations_) {
    if (r.animation.keyPath != keyPath) continue;
    if (r.animation.removedOnCompletion && isOver(r, now)) continue;
    // When several animations share a key path, the last in key order wins, not the latest added.
    value = r.animation.valueAt(now - r.began);
  }
  return value;
}

Transform Layer::presentationTransform(const Rect& bounds) const {
  Transform t;
  bool any = false;
  auto rotation = presentationValue("transform.rotation.z");
  if (!rotation) rotation = presentationValue("transform.rotation");
  if (auto scale = presentationValue("transform.scale")) {
    t = t.concat(Transform::scale(*scale, *scale));
    any = true;
  }
  if (rotation) {
    t = t.concat(Transform::rotation(*rotation));
    any = true;
  }
  if (!any) return {};
  const Point mid = bounds.center();
  // Moves the middle to the origin, turns and scales there, and moves back, so that the middle
  // stays put.
  return Transform::translation(-mid.x, -mid.y)
      .concat(t)
      .concat(Transform::translation(mid.x, mid.y));
}

double Layer::presentationOpacity() const {
  // A cumulative animation can run past 1, hence the clamp.
  return std::clamp(presentationValue("opacity").value_or(1.0), 0.0, 1.0);
}

}  // namespace platform::ui
