#include "kit/alert_queue.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/application.h"

namespace kit {

namespace {

using platform::ui::AlertView;
using platform::ui::AlertViewDelegate;

void alertGone(const AlertView& alert);

// Stands between an alert of the line and its own delegate: tells the
// delegate everything, and the line when the alert has gone.
class LineDelegate : public AlertViewDelegate {
 public:
  explicit LineDelegate(std::weak_ptr<AlertViewDelegate> own) : own_(std::move(own)) {}

  void clickedButtonAtIndex(AlertView& alert, int index) override {
    if (auto own = own_.lock()) own->clickedButtonAtIndex(alert, index);
  }
  void alertViewCancel(AlertView& alert) override {
    if (auto own = own_.lock()) own->alertViewCancel(alert);
  }
  void willPresentAlertView(AlertView& alert) override {
    if (auto own = own_.lock()) own->willPresentAlertView(alert);
  }
  void didPresentAlertView(AlertView& alert) override {
    if (auto own = own_.lock()) own->didPresentAlertView(alert);
  }
  void willDismissWithButtonIndex(AlertView& alert, int index) override {
    if (auto own = own_.lock()) own->willDismissWithButtonIndex(alert, index);
  }
  void didDismissWithButtonIndex(AlertView& alert, int index) override {
    if (auto own = own_.lock()) own->didDismissWithButtonIndex(alert, index);
    alertGone(alert);
  }

 private:
  std::weak_ptr<AlertViewDelegate> own_;
};

// A success joined to what follows it: "赠送成功，此设备无法发送短信".
std::string joined(const std::string& first, const std::string& then) {
  if (first.empty()) return then;
  if (then.empty()) return first;
  for (const char* end : {"，", "。", "！", "？", "；", ",", ".", "!", "?", ";"}) {
    const std::string mark = end;
    if (first.size() >= mark.size() &&
        first.compare(first.size() - mark.size(), mark.size(), mark) == 0)
      return first + then;
  }
  return first + "，" + then;
}

struct Entry {
  std::shared_ptr<AlertView> alert;  // else a toast
  std::shared_ptr<LineDelegate> delegate;
  QueuedToast toast;
  bool note = false;
  uint64_t id = 0;
};

class Line {
 public:
  static Line& shared() {
    static Line* line = new Line;  // never destroyed: alerts may outlive static objects
    return *line;
  }

  void addAlert(std::shared_ptr<AlertView> alert, bool note) {
    if (!alert) return;
    forgetEndedApplication();
    // A note that says what one up or waiting says already (two lists that
    // failed together) is said once.
    if (note && noteSays(alert->message())) return;
    Entry entry;
    entry.alert = alert;
    entry.note = note;
    entry.id = ++lastId_;
    entry.delegate = std::make_shared<LineDelegate>(alert->delegate());
    alert->setDelegate(entry.delegate);
    openStep();
    if (note && !stepToasts_.empty()) return takeStepToasts(std::move(entry));
    if (note && !stepNote_) {
      stepNote_ = entry.id;
      stepNoteText_ = alert->message();
    }
    waiting_.push_back(std::move(entry));
    pump();
  }

  void addToast(QueuedToast toast) {
    if (!toast.show) return;
    forgetEndedApplication();
    openStep();
    if (auto* note = stepNoteEntry()) {
      stepSuccesses_.push_back(toast.text);
      note->alert->setMessage(stepNoteMessage());
      return;
    }
    Entry entry;
    entry.toast = std::move(toast);
    entry.id = ++lastId_;
    stepToasts_.push_back(entry.id);
    waiting_.push_back(std::move(entry));
    pump();
  }

  std::vector<std::shared_ptr<AlertView>> waitingAlerts() const {
    std::vector<std::shared_ptr<AlertView>> out;
    for (const auto& entry : waiting_)
      if (entry.alert) out.push_back(entry.alert);
    return out;
  }

  bool toastShowing() const { return front_ && !front_->alert && toastTimer_.isValid(); }

  void end() {
    toastTimer_.cancel();
    stepEnd_.cancel();
    if (front_ && !front_->alert && front_->toast.hide) front_->toast.hide();
    front_.reset();
    waiting_.clear();
    closeStep();
    auto& app = platform::ui::Application::shared();
    if (app.hasAlertWindow()) app.alertWindow().dismissAll();
  }

  void gone(const AlertView& alert) {
    if (!front_ || front_->alert.get() != &alert) return;
    front_.reset();
    pump();
  }

 private:
  // Whether what is in front still shows: an alert until it is taken down
  // (a window brought down whole takes it too), a toast until its time is up.
  bool frontShowing() const {
    if (!front_) return false;
    if (!front_->alert) return toastTimer_.isValid();
    if (!front_->alert->isVisible()) return false;
    auto& app = platform::ui::Application::shared();
    if (!app.hasAlertWindow()) return false;
    const auto panels = app.alertWindow().panels();
    return std::find(panels.begin(), panels.end(), front_->alert) != panels.end();
  }

  bool noteSays(const std::string& message) const {
    auto says = [&](const Entry& entry) {
      return entry.alert && entry.note && entry.alert->message() == message;
    };
    if (front_ && frontShowing() && says(*front_)) return true;
    return std::any_of(waiting_.begin(), waiting_.end(), says);
  }

  void pump() {
    while (!frontShowing() && !waiting_.empty()) {
      front_ = std::move(waiting_.front());
      waiting_.pop_front();
      if (front_->alert) {
        front_->alert->show();
        window_ = alertWindow();
        hadWindow_ = true;
        continue;
      }
      if (!front_->toast.show()) continue;
      toastTimer_ = platform::RunLoop::main().postAfter(front_->toast.seconds,
                                                        [] { Line::shared().toastEnded(); });
    }
    if (!frontShowing()) front_.reset();
  }

  void toastEnded() {
    if (!front_ || front_->alert) return;
    if (front_->toast.hide) front_->toast.hide();
    front_.reset();
    pump();
  }

  // A note takes the toasts of its step: the one showing comes down, those
  // waiting leave the line, and the note says their texts first, in the place
  // of the first of them.
  void takeStepToasts(Entry note) {
    std::vector<std::string> successes;
    bool inFront = false;
    std::optional<size_t> place;
    for (uint64_t id : stepToasts_) {
      if (front_ && front_->id == id) {
        successes.push_back(front_->toast.text);
        toastTimer_.cancel();
        if (front_->toast.hide) front_->toast.hide();
        front_.reset();
        inFront = true;
        continue;
      }
      auto it = std::find_if(waiting_.begin(), waiting_.end(),
                             [id](const Entry& e) { return e.id == id; });
      if (it == waiting_.end()) continue;
      successes.push_back(it->toast.text);
      const auto at = static_cast<size_t>(it - waiting_.begin());
      if (!place) place = at;
      waiting_.erase(it);
    }
    stepToasts_.clear();
    stepNote_ = note.id;
    stepNoteText_ = note.alert->message();
    stepSuccesses_ = std::move(successes);
    note.alert->setMessage(stepNoteMessage());
    if (inFront || !place)
      waiting_.push_front(std::move(note));
    else
      waiting_.insert(waiting_.begin() + static_cast<std::ptrdiff_t>(*place), std::move(note));
    pump();
  }

  // The successes of the step, in their order, then the note.
  std::string stepNoteMessage() const {
    std::string message;
    for (const auto& success : stepSuccesses_) message = joined(message, success);
    return joined(message, stepNoteText_);
  }

  // The note of this step while it is still shown or waiting.
  Entry* stepNoteEntry() {
    if (!stepNote_ || !stepEnd_.isValid()) return nullptr;
    if (front_ && front_->id == stepNote_) return frontShowing() ? &*front_ : nullptr;
    for (auto& entry : waiting_)
      if (entry.id == stepNote_) return &entry;
    return nullptr;
  }

  // A step lasts until the main loop turns again.
  void openStep() {
    if (stepEnd_.isValid()) return;
    closeStep();
    stepEnd_ = platform::RunLoop::main().postAfter(0, [] { Line::shared().closeStep(); });
  }
  void closeStep() {
    stepToasts_.clear();
    stepSuccesses_.clear();
    stepNote_ = 0;
    stepNoteText_.clear();
  }

  static std::shared_ptr<platform::ui::View> alertWindow() {
    auto& app = platform::ui::Application::shared();
    if (!app.hasAlertWindow()) return nullptr;
    return app.alertWindow().sharedAs<platform::ui::View>();
  }

  // An application brought down and started again (its alert window or its
  // loop's clock replaced) leaves nothing behind in the line.
  void forgetEndedApplication() {
    const auto clock = platform::RunLoop::main().sharedClock();
    const bool sameClock = clock_.lock() == clock;
    const auto window = window_.lock();
    const bool sameWindow = !hadWindow_ || (window && window == alertWindow());
    if (!sameClock || !sameWindow) {
      toastTimer_.cancel();
      stepEnd_.cancel();
      front_.reset();
      waiting_.clear();
      closeStep();
      window_.reset();
      hadWindow_ = false;
    }
    clock_ = clock;
  }

  std::optional<Entry> front_;
  std::deque<Entry> waiting_;
  platform::TimerHandle toastTimer_;
  uint64_t lastId_ = 0;
  std::weak_ptr<platform::ui::View> window_;
  bool hadWindow_ = false;
  std::weak_ptr<platform::Clock> clock_;
  // The step: its end, its toasts (shown or waiting), its first note and the
  // successes said at that note's head.
  platform::TimerHandle stepEnd_;
  std::vector<uint64_t> stepToasts_;
  uint64_t stepNote_ = 0;
  std::string stepNoteText_;
  std::vector<std::string> stepSuccesses_;
};

void alertGone(const AlertView& alert) {
  Line::shared().gone(alert);
}

}  // namespace

void queueAlert(std::shared_ptr<AlertView> alert, bool note) {
  Line::shared().addAlert(std::move(alert), note);
}

void queueToast(QueuedToast toast) {
  Line::shared().addToast(std::move(toast));
}

std::vector<std::shared_ptr<AlertView>> waitingAlerts() {
  return Line::shared().waitingAlerts();
}

bool toastShowing() {
  return Line::shared().toastShowing();
}

void endAlerts() {
  Line::shared().end();
}

}  // namespace kit
