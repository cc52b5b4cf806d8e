/*
 * Collects the view changes made inside an animation block and times them on the main run loop.
 * Opening a block pushes a group on one shared stack, noteAnimatableChange() records the view and
 * property in the innermost block, and commit pops it and enters the group in the animations_ map
 * of the touched views. From then on the presentation getters find the group there and blend from
 * the start value to the model value by progress(), until a timer ends the group and runs its
 * callbacks. Each beginAnimations() needs its commitAnimations(), since an open block goes on
 * collecting changes.
 */
#include <algorithm>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/view.h"

namespace platform::ui {

// One block animation (or one begin/commit section): the properties it took
// over and how it ends.
struct AnimationGroup {
  double duration = 0.2;
  double delay = 0;
  AnimationOptions options = kAnimationOptionNone;
  // 0 plays once, as 1 does in the timing; a negative count runs without end. Any count other than
  // 0 makes progress() answer 1, so the end value is drawn throughout.
  double repeatCount = 0;
  std::string name;
  AnimationCompletion completion;
  AnimationDidStop didStop;
  // Weak, because the views hold the group in animations_: strong pointers here would form a
  // cycle.
  std::vector<std::pair<std::weak_ptr<View>, AnimatableProperty>> targets;
  TimerHandle timer;
  // Set by end(), not by interrupt(): a group cut short stays unended until its posted end() runs.
  bool ended = false;
  double began = 0;    // on the main run loop's clock, at commit (less the lead)
  bool drawn = false;  // drawn frame by frame: counted among those in motion
  AnimationCurve curve = AnimationCurve::EaseInOut;

  static int& drawnInMotion() {
    static int count = 0;
    return count;
  }

  // Takes the animation off the views whose properties it still carries.
  static void detach(const std::shared_ptr<AnimationGroup>& group) {
    group->timer.cancel();
    for (auto& [weakView, property] : group->targets) {
      auto view = weakView.lock();
      if (!view) continue;
      auto it = view->animations_.find(property);
      // The entry may already belong to a later animation, as when the posted end() of an
      // interrupted group detaches a second time; comparing the group keeps that newer entry in
      // place.
      if (it != view->animations_.end() && it->second == group) view->animations_.erase(it);
    }
  }

  // Ends the animation once and runs its callbacks.
  static void end(const std::shared_ptr<AnimationGroup>& group, bool finished) {
    if (group->ended) return;
    // Set before the callbacks, so a callback that leads back here cannot run them twice.
    // Detaching first also lets a callback find the properties free and start a new animation on
    // them.
    group->ended = true;
    detach(group);
    stopDrawing(*group);
    if (group->completion) group->completion(finished);
    if (group->didStop) group->didStop(group->name, finished);
  }

  // Cut short: the callbacks run at the next turn of the run loop.
  static void interrupt(const std::shared_ptr<AnimationGroup>& group) {
    if (group->ended) return;
    // Detaches the whole group, not just the property taken over: if a block animated position and
    // alpha and a later one takes the position, the alpha is drawn at its model value from now on.
    // Cancelling the timer here keeps a finished = true ending from overtaking the posted one.
    detach(group);
    stopDrawing(*group);
    RunLoop::main().post([group] { end(group, false); });
  }

  // Takes the group out of the count of running motions. Clearing drawn makes this happen once,
  // though both interrupt() and the later end() call it.
  static void stopDrawing(AnimationGroup& group) {
    if (!group.drawn) return;
    group.drawn = false;
    --drawnInMotion();
  }

  // How far the drawing has come from the start value to the end value,
  // eased along the curve; 1 where it is drawn at its end (repeated and
  // reversing animations, which show their end value).
  double progress() const {
    if (!drawn || duration <= 0 || repeatCount != 0 || (options & kAnimationOptionAutoreverse))
      return 1;
    // Negative during the delay, which holds the drawing at the start value. A quarter of the way
    // through, t is 0.25 and the result is 0.0625 for EaseIn, 0.4375 for EaseOut and 0.15625 for
    // EaseInOut.
    const double t = (RunLoop::main().now() - began - delay) / duration;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
      case AnimationCurve::EaseIn:
        return t * t;
      case AnimationCurve::EaseOut:
        return t * (2 - t);
      case AnimationCurve::Linear:
        return t;
      case AnimationCurve::EaseInOut:
        break;
    }
    return t * t * (3 - 2 * t);
  }
};

namespace {

// How long before it was made a drawn motion is timed from (main thread).
double& drawnMotionLead() {
  static double lead = 0;
  return lead;
}

// The curve sits in bits 16 and 17 of the options: 2 << 16 gives EaseOut, and options with neither
// bit set give EaseInOut.
AnimationCurve curveOf(AnimationOptions options) {
  switch ((static_cast<unsigned>(options) >> 16) & 3u) {
    case 1:
      return AnimationCurve::EaseIn;
    case 2:
      return AnimationCurve::EaseOut;
    case 3:
      return AnimationCurve::Linear;
    default:
      return AnimationCurve::EaseInOut;
  }
}

double between(double from, double to, double progress) {
  return from + (to - from) * progress;
}

}  // namespace

// The animation blocks being collected, innermost last.
class AnimationEngine {
 public:
  struct Context {
    std::shared_ptr<AnimationGroup> group;
    std::vector<std::pair<View*, AnimatableProperty>> touched;
  };

  // Made on first use and never destroyed (a view may animate as late as
  // the process's exit).
  static AnimationEngine& shared() {
    static AnimationEngine* engine = new AnimationEngine;
    return *engine;
  }

  void push(std::shared_ptr<AnimationGroup> group) { stack_.push_back({std::move(group), {}}); }

  Context* top() { return stack_.empty() ? nullptr : &stack_.back(); }

  // Records a pair once per block, however often the property changes in it. With animations
  // disabled or no block open the change is simply not animated.
  void note(View* view, AnimatableProperty property) {
    if (!enabled_ || stack_.empty()) return;
    auto& touched = stack_.back().touched;
    const std::pair<View*, AnimatableProperty> entry{view, property};
    if (std::find(touched.begin(), touched.end(), entry) == touched.end()) touched.push_back(entry);
  }

  // Ends the innermost block: its properties' earlier animations are cut
  // short and the new one is timed on the run loop.
  void commit() {
    if (stack_.empty()) return;
    // Taken off the stack before anything else, so an enclosing block becomes the innermost again
    // and collects the changes that follow.
    Context ctx = std::move(stack_.back());
    stack_.pop_back();
    auto group = ctx.group;
    std::vector<std::pair<std::shared_ptr<View>, AnimatableProperty>> targets;
    for (auto& [view, property] : ctx.touched) {
      // A view that no shared pointer owns gives null here and is left out, so its change shows at
      // once.
      auto shared = std::static_pointer_cast<View>(view->weak_from_this().lock());
      if (shared) targets.emplace_back(std::move(shared), property);
    }
    // Nothing to time: the completion is posted rather than called, so it never runs inside the
    // caller's commit, and the delay plays no part.
    if (targets.empty() || group->duration <= 0) {
      RunLoop::main().post([group] { AnimationGroup::end(group, true); });
      return;
    }
    for (auto& [view, property] : targets) {
      auto it = view->animations_.find(property);
      if (it != view->animations_.end() && it->second != group) {
        // This copy keeps the group alive while interrupt() erases the map entry that held it; the
        // iterator is invalid after that, hence the fresh lookup below.
        auto earlier = it->second;
        AnimationGroup::interrupt(earlier);
      }
      view->animations_[property] = group;
      group->targets.emplace_back(view, property);
    }
    const bool endless = (group->options & kAnimationOptionRepeat) != 0 || group->repeatCount < 0;
    group->began = RunLoop::main().now();
    // Fades, slides and frame changes are drawn on their way.
    if (!endless && std::any_of(targets.begin(), targets.end(), [](const auto& target) {
          return target.second == AnimatableProperty::Opacity ||
                 target.second == AnimatableProperty::Position ||
                 target.second == AnimatableProperty::Bounds;
        })) {
      group->drawn = true;
      // Only the drawing is moved ahead, not the timer below. With a duration of 0.2 and a lead of
      // 0.016, progress starts at 0.08 and reaches 1 that much before the completion runs.
      group->began -= drawnMotionLead();
      ++AnimationGroup::drawnInMotion();
    }
    // Without a timer an endless animation lasts until interrupt() ends it, with finished = false.
    if (endless) return;
    // A count below 1 still gets one full run. Duration 0.5, count 3, autoreverse and delay 0.2
    // end after 0.2 + 0.5 * 3 * 2 = 3.2 seconds.
    double length = group->duration * std::max(1.0, group->repeatCount);
    if (group->options & kAnimationOptionAutoreverse) length *= 2;
    group->timer = RunLoop::main().postAfter(group->delay + length,
                                             [group] { AnimationGroup::end(group, true); });
  }

  bool enabled_ = true;
  bool recording() const { return enabled_ && !stack_.empty(); }

 private:
  std::vector<Context> stack_;
};

// The change is counted whether or not it is animated, so the screen is redrawn in both cases.
void View::noteAnimatableChange(AnimatableProperty property) {
  noteChange();
  AnimationEngine::shared().note(this, property);
}

void View::animate(double duration, const std::function<void()>& animations,
                   AnimationCompletion completion) {
  animate(duration, 0, kAnimationOptionNone, animations, std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions options,
                   const std::function<void()>& animations, AnimationCompletion completion) {
  auto group = std::make_shared<AnimationGroup>();
  group->duration = duration;
  group->delay = std::max(0.0, delay);
  group->options = options;
  group->curve = curveOf(options);
  group->completion = std::move(completion);
  auto& engine = AnimationEngine::shared();
  engine.push(group);
  if (animations) animations();
  engine.commit();
}

void View::beginAnimations(const std::string& name) {
  auto group = std::make_shared<AnimationGroup>();
  group->name = name;
  AnimationEngine::shared().push(std::move(group));
}

void View::setAnimationDuration(double seconds) {
  // This and the setters below act on the innermost open block, one opened by animate() included,
  // and do nothing when none is open.
  if (auto* ctx = AnimationEngine::shared().top()) ctx->group->duration = seconds;
}

void View::setAnimationDelay(double seconds) {
  if (auto* ctx = AnimationEngine::shared().top()) ctx->group->delay = std::max(0.0, seconds);
}

void View::setAnimationCurve(AnimationCurve curve) {
  if (auto* ctx = AnimationEngine::shared().top()) ctx->group->curve = curve;
}

void View::setAnimationRepeatCount(double count) {
  if (auto* ctx = AnimationEngine::shared().top()) ctx->group->repeatCount = count;
}

void View::setAnimationDidStop(AnimationDidStop callback) {
  if (auto* ctx = AnimationEngine::shared().top()) ctx->group->didStop = std::move(callback);
}

void View::commitAnimations() {
  AnimationEngine::shared().commit();
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
  auto& engine = AnimationEngine::shared();
  // Restoring the earlier value rather than true keeps nested calls, and a global switch-off, in
  // force.
  const bool was = engine.enabled_;
  engine.enabled_ = false;
  if (changes) changes();
  engine.enabled_ = was;
}

void View::setAnimationsEnabled(bool enabled) {
  AnimationEngine::shared().enabled_ = enabled;
}

bool View::areAnimationsEnabled() {
  return AnimationEngine::shared().enabled_;
}

bool View::changesAnimate() {
  return AnimationEngine::shared().recording();
}

int View::drawnAnimationsInMotion() {
  return AnimationGroup::drawnInMotion();
}

void View::setDrawnMotionLead(double seconds) {
  drawnMotionLead() = std::max(0.0, seconds);
}

double View::presentationAlpha() const {
  auto it = animations_.find(AnimatableProperty::Opacity);
  if (it == animations_.end()) return alpha_;
  // Unlike the center and bounds, alpha keeps its animated value while a LaidOutGeometryDrawn
  // lives. Fading from 1 to 0 at progress 0.25 gives 0.75.
  return between(alphaFrom_, alpha_, it->second->progress());
}

namespace {
// A count rather than a flag, so that nested guards hold until the last one is gone.
int laidOutGeometryDrawn = 0;  // main thread only
}  // namespace

View::LaidOutGeometryDrawn::LaidOutGeometryDrawn() {
  ++laidOutGeometryDrawn;
}

View::LaidOutGeometryDrawn::~LaidOutGeometryDrawn() {
  --laidOutGeometryDrawn;
}

Point View::presentationCenter() const {
  auto it = animations_.find(AnimatableProperty::Position);
  if (it == animations_.end() || laidOutGeometryDrawn > 0) return center_;
  const double p = it->second->progress();
  return {between(centerFrom_.x, center_.x, p), between(centerFrom_.y, center_.y, p)};
}

Rect View::presentationBounds() const {
  auto it = animations_.find(AnimatableProperty::Bounds);
  if (it == animations_.end() || laidOutGeometryDrawn > 0) return bounds_;
  const double p = it->second->progress();
  return {between(boundsFrom_.x(), bounds_.x(), p), between(boundsFrom_.y(), bounds_.y(), p),
          between(boundsFrom_.width(), bounds_.width(), p),
          between(boundsFrom_.height(), bounds_.height(), p)};
}

bool View::isAnimating(AnimatableProperty property) const {
  return animations_.count(property) > 0;
}

void View::removeAllAnimations() {
  // A copy, because interrupt() erases entries from animations_ during the loop. A group found
  // under two properties is interrupted twice, yet its callbacks run once, since end() ignores the
  // second call.
  auto running = animations_;
  for (auto& [property, group] : running) AnimationGroup::interrupt(group);
}

}  // namespace platform::ui
