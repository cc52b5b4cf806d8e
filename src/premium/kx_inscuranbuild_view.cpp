/*
 * Builds one row of a parameter form and carries its taps and answers between the form and the
 * pickers. The caller sets the view type, caption text, value text, tag and delegate first, since
 * builde() reads them once and makes the control from them. A tap on a label row asks the form for
 * leave, tells it which row is active and then opens that type's list or screen. Dates come back
 * by delegate call and occupations by notification. Either way the row writes the answer into its
 * label before it tells the form. The form is held weakly, so each use locks it and copes with its
 * absence.
 */
#include "premium/kx_inscuranbuild_view.h"

#include <algorithm>

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/switch_control.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_layout.h"
#include "premium/premium_pickers.h"

namespace {

using platform::ui::Rect;

const char* const kBuildValueColor = "#5d983e";
const char* const kTypedValueColor = "#333333";

}  // namespace

// Makes only the parts that do not depend on the view type. Both separator lines start hidden and
// stay so until someone holding the row shows them through their accessors.
KXInscuranbuildView::KXInscuranbuildView(const Rect& frame) : View(frame) {
  const double width = frame.width();
  const double height = frame.height();
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  backView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, width, height));
  addSubview(backView_);
  topLineImageV_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, screenWidth, 1));
  bottomLineImageV_ = std::make_shared<platform::ui::ImageView>(Rect(0, 49, screenWidth, 1));
  for (const auto& line : {topLineImageV_, bottomLineImageV_}) {
    line->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
    line->setHidden(true);
    addSubview(line);
  }
  paramNameDesclabel_ =
      std::make_shared<platform::ui::Label>(Rect(10, 0, kCaptionMaxWidth, height));
  paramNameDesclabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  paramNameDesclabel_->setFont(platform::ui::Font::systemFont(14));
  paramNameDesclabel_->setNumberOfLines(0);
  addSubview(paramNameDesclabel_);
}

// The notification center may still hold this row's observer if the picker was left without an
// answer, so the entry is taken out here.
KXInscuranbuildView::~KXInscuranbuildView() {
  stopAwaitingJob();
}

std::shared_ptr<KXInscuranbuildView> KXInscuranbuildView::make(const Rect& frame) {
  return std::make_shared<KXInscuranbuildView>(frame);
}

bool KXInscuranbuildView::isLabelType() const {
  static const char* const kLabelTypes[] = {"02", "03", "04", "05", "06", "07", "08", "10", "11"};
  return std::any_of(std::begin(kLabelTypes), std::end(kLabelTypes),
                     [this](const char* type) { return viewType_ == type; });
}

// Call this once per row, since a second call would add another control and another tap
// recognizer. The control fills what the caption leaves, less 20 on the right: in a row 300 wide,
// a caption at x 10 measuring 60 ends at 70, so the control gets 300 - 20 - 70 = 210. A row tagged
// 3 gives its control the tag 1003.
void KXInscuranbuildView::builde() {
  const double width = frame().width();
  const double height = frame().height();
  const auto measured =
      platform::ui::measureText(paramNameDesclabel_->text(), paramNameDesclabel_->font(),
                                kCaptionMaxWidth, 0, platform::ui::LineBreakMode::WordWrap);
  const Rect caption = paramNameDesclabel_->frame();
  // The clamp keeps a long caption from pushing the control further right than x 130; the label
  // wraps instead.
  paramNameDesclabel_->setFrame(
      Rect(caption.x(), 0, std::min(measured.width, kCaptionMaxWidth), height));
  const double x = paramNameDesclabel_->frame().maxX();
  const double w = width - 20 - x;
  const int64_t controlTag = tag() + 1000;

  if (viewType_ == "01") {
    auto field = std::make_shared<platform::ui::TextField>(Rect(x, 0, w, height));
    field->setPlaceholder(paramValueDesc_.value_or(""));
    if (auto form = delegate_.lock())
      field->setDelegate(std::dynamic_pointer_cast<platform::ui::TextFieldDelegate>(form));
    field->setTextAlignment(platform::ui::TextAlignment::Right);
    // What the agent types is told apart from the green prompt it replaces.
    field->setTextColor(Color_Process::colorWithHexString(kTypedValueColor));
    field->setBackgroundColor(platform::ui::Color::clearColor());
    field->setFont(platform::ui::Font::systemFont(14));
    field->setTag(controlTag);
    publicView_ = field;
    addSubview(field);
  } else if (viewType_ == "09") {
    auto toggle = std::make_shared<platform::ui::Switch>(Rect(x, 5, 100, height - 10));
    // Turning it over changes no value.
    toggle->addAction(platform::ui::kControlEventValueChanged, [](platform::ui::Control&) {});
    // The switch is kept apart from publicView_, which stays null for this type, so code reading
    // publicView_ must expect that. It is also given no tag.
    switchView_ = toggle;
    addSubview(toggle);
  } else if (isLabelType()) {
    auto label = std::make_shared<platform::ui::Label>(Rect(x, 0, w, height));
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    label->setText(paramValueDesc_.value_or(""));
    label->setBackgroundColor(platform::ui::Color::clearColor());
    label->setTextColor(Color_Process::colorWithHexString(kBuildValueColor));
    label->setFont(platform::ui::Font::systemFont(14));
    label->setTag(controlTag);
    publicView_ = label;
    addSubview(label);
    // The row owns the recognizer and the recognizer owns this lambda, so a strong pointer here
    // would be a cycle that keeps the row alive for good.
    std::weak_ptr<KXInscuranbuildView> weak = sharedAs<KXInscuranbuildView>();
    addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
        [weak](platform::ui::GestureRecognizer&) {
          if (auto row = weak.lock()) row->onclickviewTypeChoose();
        }));
    setUserInteractionEnabled(true);
    // A pick-list row: a desktop's Tab reaches it and opens its list.
    if (viewType_ == "02")
      setAccessibilityTraits(accessibilityTraits() | platform::ui::kAccessibilityTraitPopUpButton);
  }
}

// The cast gives null for a text field and for a publicView_ not yet made, so callers test the
// result rather than the view type.
std::shared_ptr<platform::ui::Label> KXInscuranbuildView::valueLabel() const {
  return std::dynamic_pointer_cast<platform::ui::Label>(publicView_);
}

// The order matters: the form can veto before anything changes, and it learns the current row
// before popClickAction(), which carries no row argument. Types "03", "05", "06" and "10" also run
// the check and the form's callback, then match no branch and open nothing.
void KXInscuranbuildView::onclickviewTypeChoose() {
  auto form = delegate_.lock();
  if (form && !form->checkEdit(*this)) return;
  if (auto label = valueLabel())
    label->setTextColor(Color_Process::colorWithHexString(kBuildValueColor));
  if (form && form->handlesViewTypeChoose()) form->onclickviewTypeChoose(*this);
  auto stack = form ? form->buildNavigationController() : nullptr;
  if (viewType_ == "02") {
    if (form) form->popClickAction();
  } else if (viewType_ == "04" || viewType_ == "11") {
    if (!stack) return;
    auto calendar = std::make_shared<CalendarDatePickerViewController>();
    calendar->setDelegate(sharedAs<KXInscuranbuildView>());
    stack->pushViewController(calendar, false);
  } else if (viewType_ == "08") {
    // Only the answer to the picker this row opens: a row observes from
    // here to that answer.
    stopAwaitingJob();
    std::weak_ptr<KXInscuranbuildView> weak = sharedAs<KXInscuranbuildView>();
    // Registering comes before the push, so the row is already listening when the picker appears.
    jobObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, kJobChosen, [weak](const platform::Notification& note) {
          if (auto row = weak.lock()) row->jobChoosed(note);
        });
    pushRegisteredScreen(stack, "JobChooseViewController");
  } else if (viewType_ == "07") {
    // The row registers for no answer here and has no handler for one; a chosen region has to
    // reach the form by another way.
    pushRegisteredScreen(stack, "ProvinceChooseViewController");
  }
}

// The label is set first because the callback passes only the row, so the form has to read the
// date from the label.
void KXInscuranbuildView::selectCalendarDate(const std::string& text) {
  if (auto label = valueLabel()) label->setText(text);
  if (auto form = delegate_.lock()) form->selectCalendarDateObj(*this);
}

// Listening ends before the payload is checked, so even an unusable answer uses up the wait and
// the row must be tapped again.
void KXInscuranbuildView::jobChoosed(const platform::Notification& note) {
  stopAwaitingJob();
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. A foreign or
  // null payload then leaves the label as it was and the form untold.
  const auto* job = std::any_cast<std::shared_ptr<JobModel>>(&note.object);
  if (!job || !*job) return;
  if (auto label = valueLabel()) label->setText((*job)->jobName);
  if (auto form = delegate_.lock()) form->jobChoosedObj(*job, *this);
}

// An id of 0 means not listening, which makes repeated calls harmless. As only one id is stored,
// this must run before a new registration, or the earlier observer could no longer be removed.
void KXInscuranbuildView::stopAwaitingJob() {
  if (jobObserver_ == 0) return;
  platform::NotificationCenter::defaultCenter().removeObserver(jobObserver_);
  jobObserver_ = 0;
}
