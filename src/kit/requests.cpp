#include "kit/requests.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "kit/alerts.h"
#include "kit/empty_state.h"
#include "kit/failure_state.h"
#include "kit/failure_words.h"
#include "kit/net_activity.h"
#include "kit/page_overlay.h"
#include "kit/request_overlays.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/responder.h"
#include "platform/ui/view_controller.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/session/shared_instance.h"

namespace kit {

namespace {

// Takes a request's overlay down once: hidden when it was brought up (at
// once when its screen leaves: it goes with the screen, not over the next),
// taken off the window when it never was.
void hideOverlay(const std::shared_ptr<NetActivity>& overlay, bool shown, bool animated = true) {
  if (shown)
    overlay->hide(animated);
  else if (!overlay->isShowing())
    overlay->removeFromSuperview();
}

// A request lets go of its overlay: true when no other request still out
// holds it, so that it may come down.
bool release(const std::shared_ptr<NetActivity>& overlay) {
  return overlay && request_overlays::release(*overlay);
}

void takeDown(const std::shared_ptr<NetActivity>& overlay, bool shown, bool animated = true) {
  if (release(overlay)) hideOverlay(overlay, shown, animated);
}

}  // namespace

struct Requests::State : std::enable_shared_from_this<Requests::State> {
  // One request on its way.
  struct Entry {
    RequestTicket ticket = 0;
    std::shared_ptr<NetActivity> overlay;
    bool overlayShown = false;  // false: made for it and not yet brought up
    RequestCallbacks callbacks;
    std::optional<int> part;  // the list of the screen it fills
    // What the words of a failure are chosen from (failureWords).
    RequestOptions saying;
    // A request the screen is made of: sends it again, from its failure state.
    std::function<void()> again;
    // How it failed, and the reason its failure state gives; none after an answer.
    std::optional<RequestFailure> failure;
    std::string failedWith;
    // It loads the screen's content (an overlay, or the screen is made of
    // it): the screen's empty states wait for it.
    bool loadsContent = false;
  };

  platform::ui::Responder* owner = nullptr;  // null for the road without a screen
  // The owner when it is a screen: the one that can show a failure state.
  platform::ui::ViewController* screen = nullptr;
  std::map<uint64_t, Entry> entries;
  uint64_t lastId = 0;
  std::vector<platform::TimerHandle> steps;  // delayed steps, cancelled with the requests
  bool overlaysGoAtOnce = false;             // while endWaits ends them

  void send(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
            RequestCallbacks callbacks);
  void answered(uint64_t id, const nlohmann::json& result, bool ok);
  void shapedAnswer(uint64_t id, const nlohmann::json& rest, std::any& made);
  void failed(uint64_t id, const LayerFailure& what);
  // The layer let the request go without calling back: its overlay comes
  // down and ending runs.
  void dropped(uint64_t id);
  // animated false: the overlays go at once (the screen is leaving).
  void cancelAll(bool animated = true);
  // Ends the requests that hold an overlay as if the layer had dropped
  // them, their overlays going at once.
  void endWaits();
  void forgetAll();
  void runStep(const std::function<void()>& step);

 private:
  // Ends a request still out, unless the application is ending: its
  // overlay comes down, report tells the outcome, then ending runs. The
  // state and the owner are held meanwhile.
  template <class Report>
  void finish(uint64_t id, Report report) {
    if (NetWorkSharedInstance::sharedInstance().hasEnded()) return;
    auto keep = shared_from_this();
    auto owned = holdOwner();
    auto entry = take(id);
    if (!entry) return;
    takeDown(entry->overlay, entry->overlayShown, !overlaysGoAtOnce);
    // What the screen says of its empty states from now on follows an
    // outcome the person is told of (not a cancel).
    if (entry->loadsContent && screen) emptyStates(*screen).answered();
    report(*entry);
    if (entry->callbacks.ending) entry->callbacks.ending();
    contentEnded(*entry);
    if (entry->again) showOutcome(*entry);
  }
  // The screen's empty states: the entry of a request for its content is
  // no longer out.
  void contentEnded(const Entry& entry) {
    if (entry.loadsContent && screen) emptyStates(*screen).ended();
  }
  // The failure state of a request the screen is made of: up with the
  // reason after a failure, down after an answer.
  void showOutcome(Entry& entry);
  // Takes every entry out and has the layer forget its request.
  std::map<uint64_t, Entry> cancelInLayer();
  // The entry, taken out, when it is still out; null otherwise.
  std::optional<Entry> take(uint64_t id);
  std::shared_ptr<platform::ui::Responder> holdOwner() const;
};

namespace {

// Held by the layer's callbacks of one request: when the layer lets them go
// without having called either (it dropped the request at a gate or read
// nothing it hands over), the request's ending is posted to the main loop.
// Nothing is drawn here; after the loop has stopped, nothing runs at all.
struct DropWatch {
  std::weak_ptr<Requests::State> state;
  uint64_t id = 0;
  ~DropWatch() {
    platform::RunLoop::main().post([state = std::move(state), id = id] {
      if (auto shown = state.lock()) shown->dropped(id);
    });
  }
};

// Runs fn on the main loop: at once when already there.
template <class F>
void onMain(F fn) {
  auto& loop = platform::RunLoop::main();
  if (loop.isMainThread())
    fn();
  else
    loop.post(std::move(fn));
}

}  // namespace

std::shared_ptr<platform::ui::Responder> Requests::State::holdOwner() const {
  return owner ? owner->weak_from_this().lock() : nullptr;
}

std::optional<Requests::State::Entry> Requests::State::take(uint64_t id) {
  auto node = entries.extract(id);
  if (node.empty()) return std::nullopt;
  return std::move(node.mapped());
}

void Requests::State::send(const std::string& serviceCode, nlohmann::json body,
                           const RequestOptions& options, RequestCallbacks callbacks) {
  const uint64_t id = ++lastId;
  Entry entry{.overlay = options.overlay,
              .overlayShown = options.overlay != nullptr,
              .callbacks = std::move(callbacks),
              .part = options.part,
              .saying = {.fallbackText = options.fallbackText,
                         .serverTextOnRefusal = options.serverTextOnRefusal,
                         .failureText = options.failureText,
                         .quietFailure = options.quietFailure,
                         .definesScreen = options.definesScreen}};
  if (!entry.overlay && !options.overlayText.empty())
    entry.overlay = NetActivity::prepare(options.overlayText);
  if (entry.overlay && options.definesScreen) entry.overlay->setLeavesBarLive(true);
  if (options.definesScreen && !screen)
    platform::log("request " + serviceCode,
                  "defines a screen, but its owner is no screen: a failure shows no failure state");
  if (options.definesScreen && options.retry) {
    entry.again = [weak = weak_from_this(), retry = options.retry, part = options.part] {
      auto self = weak.lock();
      if (!self) return;
      auto owned = self->holdOwner();
      if (!owned) return;
      if (self->screen) failureState(*self->screen).failureOver(part);
      retry();
    };
  } else if (options.definesScreen) {
    RequestOptions again = options;
    again.overlay = nullptr;  // that one is down by then; overlayText brings a new one
    entry.again = [weak = weak_from_this(), serviceCode, body, again = std::move(again),
                   callbacks = entry.callbacks, part = options.part] {
      auto self = weak.lock();
      if (!self) return;
      auto owned = self->holdOwner();
      if (!owned) return;
      if (self->screen) failureState(*self->screen).failureOver(part);
      self->send(serviceCode, body, again, callbacks);
    };
  }
  // The session's netTip is the overlay on show; the layer takes it down at
  // its gates.
  if (entry.overlay) {
    SharedInstance::sharedInstance().setNetTip(entry.overlay);
    request_overlays::hold(*entry.overlay);
  }
  entry.loadsContent = screen != nullptr && (entry.overlay != nullptr || options.definesScreen);
  if (entry.loadsContent) emptyStates(*screen).asked();
  entries.emplace(id, std::move(entry));

  auto watch = std::make_shared<DropWatch>();
  watch->state = weak_from_this();
  watch->id = id;
  std::weak_ptr<State> weak = weak_from_this();
  // The layer calls back on the main thread: a long answer is not copied.
  auto onAnswer = [weak, id, watch](const nlohmann::json& result, bool ok) {
    if (platform::RunLoop::main().isMainThread()) {
      if (auto self = weak.lock()) self->answered(id, result, ok);
      return;
    }
    platform::RunLoop::main().post([weak, id, result, ok] {
      if (auto self = weak.lock()) self->answered(id, result, ok);
    });
  };
  AnswerShaping shaping;
  if (options.shape || options.readList) {
    shaping.shape = options.shape;
    shaping.readList = options.readList;
    shaping.shaped = [weak, id, watch](const nlohmann::json& rest, std::any made) {
      onMain([weak, id, rest, made = std::move(made)]() mutable {
        if (auto self = weak.lock()) self->shapedAnswer(id, rest, made);
      });
    };
  }
  auto onFailure = [weak, id, watch](const LayerFailure& what) {
    onMain([weak, id, what] {
      if (auto self = weak.lock()) self->failed(id, what);
    });
  };
  watch.reset();  // the callbacks hold it now

  const std::string url = options.url.empty() ? mainRequestUrl() : options.url;
  auto& layer = NetWorkSharedInstance::sharedInstance();
  const RequestTicket ticket =
      options.withCompletion
          ? layer.networkWithRequestUrlStr(
                url, serviceCode, options.needUserId, options.needPassword, std::move(body),
                std::move(onAnswer), std::move(onFailure), [] {}, std::move(shaping))
          : layer.networkWithRequestUrlStr(
                url, serviceCode, options.needUserId, options.needPassword, std::move(body),
                std::move(onAnswer), std::move(onFailure), std::move(shaping));
  auto it = entries.find(id);
  if (it == entries.end()) return;  // already ended while being sent
  if (ticket == 0) return dropped(id);
  it->second.ticket = ticket;
  if (auto& overlay = it->second.overlay; overlay && !it->second.overlayShown) {
    if (!overlay->isShowing()) overlay->show(true);  // unless the layer brought it up
    it->second.overlayShown = true;
  }
}

void Requests::State::answered(uint64_t id, const nlohmann::json& result, bool ok) {
  finish(id, [&](Entry& entry) {
    auto& callbacks = entry.callbacks;
    if (ok) {
      if (callbacks.success) callbacks.success(result);
      return;
    }
    const std::string serverText = result.is_string() ? service::textValue(result) : "";
    const auto words = failureWords(RequestFailure::kRefused, entry.saying, serverText);
    entry.failure = RequestFailure::kRefused;
    entry.failedWith = words.reason;
    if (callbacks.refusal)
      callbacks.refusal(result);
    else
      showAlert(words.alert);
  });
}

void Requests::State::shapedAnswer(uint64_t id, const nlohmann::json& rest, std::any& made) {
  finish(id, [&](Entry& entry) {
    if (entry.callbacks.shaped) entry.callbacks.shaped(rest, std::move(made));
  });
}

void Requests::State::failed(uint64_t id, const LayerFailure& what) {
  finish(id, [&what](Entry& entry) {
    const auto words = failureWords(what.kind, entry.saying);
    entry.failure = what.kind;
    entry.failedWith = words.reason;
    if (!words.alert.empty()) showAlert(words.alert);
    if (!words.layerAlert.empty())
      NetWorkSharedInstance::sharedInstance().showAlertInfo(words.layerAlert);
    if (entry.callbacks.failure) entry.callbacks.failure(words.reason);
  });
}

void Requests::State::dropped(uint64_t id) {
  // Dropped at a gate (no network, not signed in), which said why in its
  // own alert, or let go without an answer: the layer's words for nothing
  // handed over.
  finish(id, [](Entry& entry) {
    entry.failure = RequestFailure::kCancelled;
    entry.failedWith = failureWords(RequestFailure::kCancelled, entry.saying).reason;
  });
}

void Requests::State::showOutcome(Entry& entry) {
  if (!screen) return;
  if (!entry.failure)
    failureState(*screen).failureOver(entry.part);
  else
    failureState(*screen).answerFailed(entry.failedWith, entry.again, entry.part);
}

std::map<uint64_t, Requests::State::Entry> Requests::State::cancelInLayer() {
  for (auto& step : std::exchange(steps, {})) step.cancel();
  auto cancelled = std::exchange(entries, {});
  auto layer = NetWorkSharedInstance::shared();
  for (auto& [id, entry] : cancelled) {
    layer->cancel(entry.ticket);
    contentEnded(entry);
  }
  return cancelled;
}

void Requests::State::cancelAll(bool animated) {
  auto keep = shared_from_this();
  for (auto& [id, entry] : cancelInLayer()) takeDown(entry.overlay, entry.overlayShown, animated);
}

void Requests::State::endWaits() {
  auto keep = shared_from_this();
  std::vector<uint64_t> waits;
  for (const auto& [id, entry] : entries)
    if (entry.overlay) waits.push_back(id);
  auto layer = NetWorkSharedInstance::shared();
  overlaysGoAtOnce = true;
  for (const uint64_t id : waits) {
    auto it = entries.find(id);
    if (it == entries.end()) continue;  // ended by another's ending
    layer->cancel(it->second.ticket);
    dropped(id);
  }
  overlaysGoAtOnce = false;
}

void Requests::State::forgetAll() {
  std::vector<std::pair<std::shared_ptr<NetActivity>, bool>> overlays;
  for (auto& [id, entry] : cancelInLayer())
    if (release(entry.overlay)) overlays.emplace_back(entry.overlay, entry.overlayShown);
  if (overlays.empty()) return;
  // No drawing here: the overlays come down on the main loop while it runs.
  platform::RunLoop::main().post([overlays = std::move(overlays)] {
    for (const auto& [overlay, shown] : overlays) hideOverlay(overlay, shown);
  });
}

void Requests::State::runStep(const std::function<void()>& step) {
  auto keep = shared_from_this();
  auto owned = holdOwner();
  step();
}

namespace {

// The requests of every screen, for endWaitsOf (main thread).
std::vector<std::weak_ptr<Requests::State>>& screensRequests() {
  static auto* all = new std::vector<std::weak_ptr<Requests::State>>;  // never destroyed
  return *all;
}

}  // namespace

Requests::Requests(platform::ui::Responder& owner) : state_(std::make_shared<State>()) {
  state_->owner = &owner;
  if (auto* screen = dynamic_cast<platform::ui::ViewController*>(&owner)) {
    state_->screen = screen;
    auto& all = screensRequests();
    std::erase_if(all, [](const auto& weak) { return weak.expired(); });
    all.push_back(state_);
    screen->addDepartureObserver([weak = std::weak_ptr<State>(state_)] {
      if (auto state = weak.lock()) state->cancelAll(false);
    });
  }
}

Requests::Requests() : state_(std::make_shared<State>()) {}

Requests& Requests::unowned() {
  static auto* requests = new Requests();
  return *requests;
}

Requests::~Requests() {
  state_->owner = nullptr;
  state_->screen = nullptr;
  state_->forgetAll();
}

void Requests::send(const std::string& serviceCode, nlohmann::json body,
                    const RequestOptions& options, RequestCallbacks callbacks) {
  state_->send(serviceCode, std::move(body), options, std::move(callbacks));
}

void Requests::send(const std::string& serviceCode, nlohmann::json body,
                    const RequestOptions& options, RequestHandler success, RequestHandler refusal) {
  send(serviceCode, std::move(body), options,
       RequestCallbacks{.success = std::move(success), .refusal = std::move(refusal)});
}

void Requests::after(double seconds, std::function<void()> step) {
  auto& steps = state_->steps;
  std::erase_if(steps, [](const platform::TimerHandle& timer) { return !timer.isValid(); });
  // A step asked for under a sign-in goes with it, as its requests do.
  const uint64_t signIn = SharedInstance::sharedInstance().currentSignIn();
  steps.push_back(platform::RunLoop::main().postAfter(
      seconds, [weak = std::weak_ptr<State>(state_), step = std::move(step), signIn] {
        if (SharedInstance::sharedInstance().signInHasEnded(signIn)) return;
        if (auto state = weak.lock()) state->runStep(step);
      }));
}

void Requests::cancelAll() {
  state_->cancelAll();
}

size_t Requests::outstanding() const {
  return state_->entries.size();
}

void endWaitsOf(const platform::ui::ViewController& screen) {
  std::vector<std::shared_ptr<Requests::State>> owned;
  for (const auto& weak : screensRequests())
    if (auto state = weak.lock(); state && state->screen == &screen) owned.push_back(state);
  for (const auto& state : owned) state->endWaits();
  endPageOverlaysOf(screen);
}

void endAllRequests() {
  NetWorkSharedInstance::endAll();
  auto& session = SharedInstance::sharedInstance();
  if (auto overlay = session.netTip()) {
    overlay->hide(false);
    overlay->removeFromSuperview();
  }
  session.setNetTip(nullptr);
}

}  // namespace kit
