/*
 * Looks through the view tree for unsent work and, when there is some, parks the discard callback
 * in an alert's delegate until a button is clicked. One static slot holds the current question,
 * and a filled slot makes further calls return without effect. The slot is emptied on dismissal,
 * or by discardQuestionShown() once the alert is no longer in a window. All of this shares the
 * slot without a lock and belongs on the main thread.
 */
#include "platform/render/discard_question.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/text_input.h"
#include "platform/ui/unsent_work.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::render {

namespace {

// A screen or view that knows its own work answers for everything in it;
// elsewhere every text input the person typed into holds work.
std::optional<bool> ownAnswer(const ui::View& view) {
  if (auto* work = dynamic_cast<const ui::UnsentWork*>(&view)) return work->holdsUnsentWork();
  if (auto* screen = dynamic_cast<const ui::UnsentWork*>(view.viewControllerPtr()))
    return screen->holdsUnsentWork();
  return std::nullopt;
}

bool anyHoldsWork(const ui::View& view) {
  // A view that does not show itself rules out its whole subtree.
  if (!view.showsItself()) return false;
  // An answer of false is final too: text typed further down is then not looked at.
  if (auto answer = ownAnswer(view)) return *answer;
  if (auto* input = dynamic_cast<const ui::TextInput*>(&view); input && input->holdsTypedText())
    return true;
  for (const auto& sub : view.subviews())
    if (anyHoldsWork(*sub)) return true;
  return false;
}

// The question up now, with what it runs on 确定.
class DiscardQuestion : public ui::AlertViewDelegate {
 public:
  explicit DiscardQuestion(std::function<void()> discard) : discard_(std::move(discard)) {}
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override {
    // Moved to a local first, so that a second click finds nothing to run and the callback
    // outlives this object should running it empty the slot.
    auto discard = std::move(discard_);
    if (index != alert.cancelButtonIndex() && discard) discard();
  }
  void didDismissWithButtonIndex(ui::AlertView&, int) override { asked().reset(); }
  void setAlert(const std::shared_ptr<ui::AlertView>& alert) { alert_ = alert; }
  // Up, and not taken down some other way.
  bool shown() const {
    // The alert is held weakly, so one already destroyed counts as not shown.
    auto alert = alert_.lock();
    return alert && alert->window();
  }

  static std::shared_ptr<DiscardQuestion>& asked() {
    static std::shared_ptr<DiscardQuestion> question;  // main thread
    return question;
  }

 private:
  std::function<void()> discard_;
  std::weak_ptr<ui::AlertView> alert_;
};

}  // namespace

bool holdsUnsentWork(const ui::ViewPtr& root) {
  if (root) return anyHoldsWork(*root);
  for (const auto& window : ui::Application::shared().windows())
    if (anyHoldsWork(*window)) return true;
  return false;
}

void discardAfterAsking(const ui::ViewPtr& root, std::function<void()> discard) {
  if (discardQuestionShown()) return;
  if (!holdsUnsentWork(root)) {
    if (discard) discard();
    return;
  }
  auto question = std::make_shared<DiscardQuestion>(std::move(discard));
  DiscardQuestion::asked() = question;
  auto alert =
      std::make_shared<ui::AlertView>("", kDiscardQuestion, question, std::string(kDiscardCancel),
                                      std::vector<std::string>{kDiscardConfirm});
  // Must come before anything asks whether the question is up: without its alert it would count as
  // gone and be cleared.
  question->setAlert(alert);
  alert->show();
}

bool discardQuestionShown() {
  auto& question = DiscardQuestion::asked();
  // An alert taken down without the dismissal call would otherwise block every later question.
  if (question && !question->shown()) question.reset();
  return question != nullptr;
}

}  // namespace platform::render
