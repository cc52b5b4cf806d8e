/*
 * A form that collects a policy holder, an insured, their relation and a product's plan
 * parameters, has a trial premium worked out, and hands the outcome to the payment page. The fixed
 * sections are built first; the parameters arrive later in definitionArrived, which sizes the plan
 * section and adds its rows. A valid ID number fills the age and gender rows: the holder's when
 * the relation is "本人", the insured's otherwise. The relation button's title is itself the stored
 * relation, read back by the checks and the application. OnclickObj checks the entries before
 * submitting, and onBuyButton turns the trial's answer into the payment's JSON.
 */
#include "premium/deposit_premium_detail_view_controller.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "kit/alerts.h"
#include "kit/app_user_settings.h"
#include "kit/color_process.h"
#include "kit/field_rules.h"
#include "kit/keyboard_rule.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "premium/cbs_define_rules.h"
#include "premium/confirm_payment_controller.h"
#include "premium/premium_support.h"
#include "service/data/verification_code.h"
#include "service/records/value_conversion.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

const char* const kMark = "fe0000";
const char* const kNormal = "888888";
// What the agent typed or chose reads dark, apart from the grey prompts.
const char* const kEntered = "282f24";

int64_t integerOf(const std::string& text) {
  return record_values::leadingInteger(text);
}

// Marks an empty field's placeholder, or leaves it normal.
bool filled(platform::ui::TextField& field) {
  // An empty field shows its prompt, not its text, so the mark has to go on the placeholder's
  // colour. A later check with text present sets it back to grey.
  const bool has = !field.text().empty();
  field.setPlaceholderColor(Color_Process::colorWithHexString(has ? kNormal : kMark));
  return has;
}

// A field filled as the kit's rule of its kind wants it: marked where it
// was typed when not.
bool checkKind(platform::ui::TextField& field, kit::FieldKind kind) {
  // Emptiness is settled first, since an empty field has no text to colour; only then does the
  // kit's rule judge what was typed. An empty result from fieldProblem means nothing is wrong.
  if (!filled(field)) return false;
  const bool valid = kit::fieldProblem(kind, field.text()).empty();
  field.setTextColor(Color_Process::colorWithHexString(valid ? kEntered : kMark));
  return valid;
}

// A value label reads dark once it holds a value, grey while it shows its prompt.
void showEntry(platform::ui::Label& label, const std::string& prompt) {
  // A label counts as entered only when its text is neither empty, nor the row's own prompt, nor
  // the general "unchosen" text, so a fresh row stays grey whichever prompt it carries.
  const bool entered = !label.text().empty() && label.text() != prompt &&
                       label.text() != DepositPremiumDetailViewController::kUnchosen;
  label.setTextColor(Color_Process::colorWithHexString(entered ? kEntered : kNormal));
}

}  // namespace

const std::vector<std::string>& DepositPremiumDetailViewController::relations() {
  // The order is part of what is sent: application() writes a relation as its index here, so "配偶"
  // goes as "1" and "亲属" as "4". kSelf must stay last, at index 5, because application() writes
  // "5" for it directly and its search loop stops before the last entry.
  static const std::vector<std::string> list = {"无关或不确定", "配偶", "子女",
                                                "父母",         "亲属", kSelf};
  return list;
}

std::shared_ptr<platform::ui::View> DepositPremiumDetailViewController::section(
    const Rect& frame, const std::string& title) {
  auto box = std::make_shared<platform::ui::View>(frame);
  box->setBackgroundColor(platform::ui::Color::whiteColor());
  // The caption starts at 42 to clear the 20-point picture that sectionPicture puts at 15, and its
  // width leaves 15 points free on the right.
  auto caption = std::make_shared<platform::ui::Label>(Rect(42, 0, frame.width() - 57, 37));
  caption->setText(title);
  caption->setFont(platform::ui::Font::boldSystemFont(15));
  caption->setTextColor(Color_Process::colorWithHexString("282f24"));
  box->addSubview(caption);
  return box;
}

std::shared_ptr<platform::ui::ImageView> DepositPremiumDetailViewController::sectionPicture(
    platform::ui::View& box, double y, const std::string& picture) {
  auto mark = std::make_shared<platform::ui::ImageView>(Rect(15, y, 20, 20));
  mark->setImage(platform::ui::Image::named(picture));
  mark->layer().setCornerRadius(5);
  mark->setClipsToBounds(true);
  box.addSubview(mark);
  return mark;
}

std::shared_ptr<platform::ui::TextField> DepositPremiumDetailViewController::addField(
    platform::ui::View& box, double y, const std::string& caption, const std::string& placeholder,
    const std::string& outlet) {
  // Positions come from the box's width, so the box must have its final width before fields are
  // added. At 320 points the caption runs from 15 to 115 and the field from 115 to 305.
  const double W = box.frame().width();
  auto line = std::make_shared<platform::ui::View>(Rect(15, y, W - 15, 1));
  line->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  box.addSubview(line);
  auto title = std::make_shared<platform::ui::Label>(Rect(15, y, 100, 50));
  title->setText(caption);
  title->setFont(platform::ui::Font::systemFont(15));
  title->setTextColor(Color_Process::colorWithHexString("888888"));
  box.addSubview(title);
  auto field = std::make_shared<platform::ui::TextField>(Rect(115, y, W - 130, 50));
  field->setPlaceholder(placeholder);
  field->setPlaceholderColor(Color_Process::colorWithHexString(kNormal));
  field->setTextColor(Color_Process::colorWithHexString(kEntered));
  field->setFont(platform::ui::Font::systemFont(15));
  field->setTextAlignment(platform::ui::TextAlignment::Right);
  field->setOutletName(outlet);
  // The delegate is held weakly: the form owns the field through its views, and a strong pointer
  // back would keep both alive for good.
  field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(
      sharedAs<DepositPremiumDetailViewController>()));
  box.addSubview(field);
  return field;
}

void DepositPremiumDetailViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("保费预收");
  const auto screen = platform::ui::Screen::main().bounds();
  const double W = screen.width();
  const double H = screen.height();
  view()->setBackgroundColor(platform::ui::Color{0.9, 0.9, 0.9, 1});
  auto self = sharedAs<DepositPremiumDetailViewController>();

  panel_ = std::make_shared<platform::ui::View>(Rect(0, 0, W, kPanelHeight));
  panel_->setBackgroundColor(platform::ui::Color::whiteColor());
  proinfo_ = std::make_shared<RunLabel>(Rect(15, 0, W - 30, kPanelHeight));
  proinfo_->setFont(platform::ui::Font::boldSystemFont(15));
  proinfo_->setTextColor(Color_Process::colorWithHexString("282f24"));
  proinfo_->setText(proVOObj_ ? proVOObj_->productName.value_or("") : "");
  proinfo_->setOutletName("proinfo");
  panel_->addSubview(proinfo_);
  view()->addSubview(panel_);
  const double P = kPanelHeight;
  // The list starts at P + 10, so this height ends it at H - 134, ten points above the button,
  // whose top is at H - 124.
  double listHeight = H - 64 - 70 - P - 10;
  // On a short screen (480 points), which cannot show the first insured row
  // whole, the product's panel lies in the list, above the holder's section
  // (in the list's top inset, so every section keeps its place), and
  // scrolls away with the form, and the relation follows the mobile number
  // with the question whether the insured is the holder below it: while the
  // mobile number is typed the relation chosen next shows with it above
  // 保费测算 on the keys. The list ends where a row ends, with the holder's
  // section, rather than cutting the insured row through its text above
  // 保费测算.
  const bool shortScreen = listHeight < kHolderHeight + kPlanRowHeight;
  const double relationY = shortScreen ? kMobileRowEnd : kMobileRowEnd + kQuestionHeight;
  const double questionY = shortScreen ? kMobileRowEnd + kRelationHeight : kMobileRowEnd;
  const double panelRoom = shortScreen ? P + 10 : 0;
  // The list never grows past the holder's section here, and panelRoom is added because the list
  // now also covers the strip where the panel stood. Its frame below then starts at 0 instead of P
  // + 10.
  if (shortScreen) listHeight = std::min(listHeight, kHolderHeight) + panelRoom;
  scrObj_ = std::make_shared<platform::ui::ScrollView>(Rect(0, P + 10 - panelRoom, W, listHeight));
  view()->addSubview(scrObj_);
  if (shortScreen) {
    scrObj_->setContentInset({panelRoom, 0, 0, 0});
    // Without this offset the list would open scrolled past its top inset, with the product's
    // panel out of sight above the first section.
    scrObj_->setContentOffset({0, -panelRoom});
    panel_->setFrame(Rect(0, -panelRoom, W, P));
    scrObj_->addSubview(panel_);
  }

  touBaoV_ = section(Rect(0, 0, W, kHolderHeight), "投保人信息");
  touBaoIV_ = sectionPicture(*touBaoV_, 8.5, "precollect_holder.png");
  // Added before the question and its buttons, so that this grey band lies behind them and does
  // not cover them.
  touBaoImageV_ = std::make_shared<platform::ui::View>(Rect(0, questionY, W, kQuestionHeight));
  touBaoImageV_->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  touBaoV_->addSubview(touBaoImageV_);
  touBaoNameTF_ = addField(*touBaoV_, 37, "姓名", "请输入投保人姓名", "touBaoNameTF");
  touBaoCertiCodeTF_ =
      addField(*touBaoV_, 87, "身份证号", "请输入投保人身份证号", "touBaoCertiCodeTF");
  touBaoMobileTF_ = addField(*touBaoV_, 137, "手机号码", "请输入投保人手机号", "touBaoMobileTF");
  touBaoMobileTF_->setKeyboardType(platform::ui::KeyboardType::PhonePad);
  kit::limitToKind(*touBaoNameTF_, kit::FieldKind::kName);
  kit::limitToKind(*touBaoCertiCodeTF_, kit::FieldKind::kIdNumber);
  kit::limitToKind(*touBaoMobileTF_, kit::FieldKind::kMobile);
  auto question = std::make_shared<platform::ui::Label>(Rect(15, questionY, 150, kQuestionHeight));
  question->setText("被保人是否为本人");
  question->setFont(platform::ui::Font::systemFont(15));
  question->setTextColor(Color_Process::colorWithHexString("888888"));
  touBaoV_->addSubview(question);
  // At a width of 320 the round marks stand at 150 and 230, each 20 wide, and the answers at 172
  // and 252, two points after their marks. The last answer ends at 305, in line with the text
  // fields.
  yesBtn_ = std::make_shared<platform::ui::Button>(Rect(W - 148, questionY + 5, 55, 30));
  noBtn_ = std::make_shared<platform::ui::Button>(Rect(W - 68, questionY + 5, 53, 30));
  // Each answer's round mark beside it, selected with it.
  yesButton_ = std::make_shared<platform::ui::Button>(Rect(W - 170, questionY + 10, 20, 20));
  noButton_ = std::make_shared<platform::ui::Button>(Rect(W - 90, questionY + 10, 20, 20));
  for (const auto& mark : {yesButton_, noButton_}) {
    mark->setBackgroundImage(platform::ui::Image::named("homePage_selecet.png"));
    mark->setBackgroundImage(platform::ui::Image::named("homePage_unselect.png"),
                             platform::ui::kControlStateSelected);
    touBaoV_->addSubview(mark);
  }
  yesButton_->setOutletName("yesButton");
  noButton_->setOutletName("noButton");
  // A mark and the answer beside it call the same handler, so a tap on either does the same, and
  // setPair keeps all four buttons in step.
  yesButton_->addTarget(self, &DepositPremiumDetailViewController::onYesBtn,
                        platform::ui::kControlEventTouchUpInside);
  noButton_->addTarget(self, &DepositPremiumDetailViewController::onNoBtn,
                       platform::ui::kControlEventTouchUpInside);
  for (const auto& [button, title] : {std::pair{yesBtn_, "是"}, std::pair{noBtn_, "否"}}) {
    button->setTitle(title);
    button->setTitleColor(Color_Process::colorWithHexString("888888"));
    button->setTitleColor(Color_Process::colorWithHexString("d46d19"),
                          platform::ui::kControlStateSelected);
    button->layer().setBorderColor(Color_Process::colorWithHexString("cccccc"));
    button->layer().setBorderWidth(1);
    button->layer().setCornerRadius(4);
    touBaoV_->addSubview(button);
  }
  yesBtn_->setOutletName("yesBtn");
  noBtn_->setOutletName("noBtn");
  yesBtn_->addTarget(self, &DepositPremiumDetailViewController::onYesBtn,
                     platform::ui::kControlEventTouchUpInside);
  noBtn_->addTarget(self, &DepositPremiumDetailViewController::onNoBtn,
                    platform::ui::kControlEventTouchUpInside);
  auto relationTitle =
      std::make_shared<platform::ui::Label>(Rect(15, relationY, 150, kRelationHeight));
  relationTitle->setText("与投保人关系");
  relationTitle->setFont(platform::ui::Font::systemFont(15));
  relationTitle->setTextColor(Color_Process::colorWithHexString("888888"));
  touBaoV_->addSubview(relationTitle);
  relationsBtn_ =
      std::make_shared<platform::ui::Button>(Rect(W - 165, relationY, 150, kRelationHeight));
  // This title is state, not just a label: relation() returns it, and OnclickObj refuses the form
  // while it is still kUnchosen.
  relationsBtn_->setTitle(kUnchosen);
  relationsBtn_->setTitleColor(Color_Process::colorWithHexString(kNormal));
  relationsBtn_->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
  relationsBtn_->setOutletName("relationsBtn");
  relationsBtn_->addTarget(self, &DepositPremiumDetailViewController::onRelationsBtn,
                           platform::ui::kControlEventTouchUpInside);
  touBaoV_->addSubview(relationsBtn_);
  kit::showWithField(touBaoMobileTF_, relationsBtn_);

  // The section ends at 373 and the plan starts at 374, which leaves a one-point gap between them.
  // layoutSections relies on this height of 100 when it moves the plan up from 374 to 274.
  beiBaoV_ = std::make_shared<platform::ui::View>(Rect(0, 273, W, 100));
  beiBaoV_->setBackgroundColor(platform::ui::Color::whiteColor());
  beiBaoIV_ = sectionPicture(*beiBaoV_, 15, "precollect_insured.png");
  // A mark in the margin beside the captions: the picture whole, made
  // smaller, neither squeezed nor cut by rounded corners.
  beiBaoIV_->setFrame(Rect(2, 15, 10, 20));
  beiBaoIV_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  beiBaoIV_->layer().setCornerRadius(0);
  beiBaoNameTF_ = addField(*beiBaoV_, 0, "被保人姓名", "请输入被保人姓名", "beiBaoNameTF");
  beiBaoCertiCodeTF_ =
      addField(*beiBaoV_, 50, "被保人身份证", "请输入被保人身份证号", "beiBaoCertiCodeTF");
  kit::limitToKind(*beiBaoNameTF_, kit::FieldKind::kName);
  kit::limitToKind(*beiBaoCertiCodeTF_, kit::FieldKind::kIdNumber);
  // The height stays 0 until definitionArrived knows how many parameter rows the plan has.
  planV_ = section(Rect(0, 374, W, 0), "投保方案");
  planIV_ = sectionPicture(*planV_, 8.5, "precollect_plan.png");
  planBGImageV_ = std::make_shared<platform::ui::ImageView>(Rect(0, 37, W, 0));
  planBGImageV_->setBackgroundColor(platform::ui::Color::whiteColor());
  planV_->addSubview(planBGImageV_);
  // Built here but not yet put in the list: its place depends on the height of the plan above it,
  // so definitionArrived positions and adds it.
  supplementV_ = section(Rect(0, 374, W, kSupplementHeight), "追加保费");
  supplementIV_ = sectionPicture(*supplementV_, 8.5, "precollect_supplement.png");
  supplementTF_ = addField(*supplementV_, 37, "追加保费", "请输入追加保费(元)", "supplementTF");
  supplementTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  // The book's customers beside the typed names: the name fields make room,
  // keeping their prompts whole on a 320-point screen.
  constexpr double kBookButtonWidth = 56;
  // The tuples carry the addresses of the button members, so the loop stores each new button in
  // the form itself as well as showing it.
  for (const auto& [name, button, outlet, pick] :
       {std::tuple{touBaoNameTF_, &holderBookBtn_, "holderBookBtn",
                   &DepositPremiumDetailViewController::pickHolder},
        std::tuple{beiBaoNameTF_, &insuredBookBtn_, "insuredBookBtn",
                   &DepositPremiumDetailViewController::pickInsured}}) {
    // At 320 points the name field shrinks from 190 to 128 and ends at 243; the button runs from
    // 249 to 305, which keeps a gap of 6 and the common right margin of 15.
    const Rect f = name->frame();
    name->setFrame(Rect(f.x(), f.y(), f.width() - kBookButtonWidth - 6, f.height()));
    *button = kit::makeBookPickButton(
        Rect(W - 15 - kBookButtonWidth, f.y() + 10, kBookButtonWidth, 30), outlet);
    (*button)->addTarget(self, pick, platform::ui::kControlEventTouchUpInside);
    name->superview()->addSubview(*button);
  }
  // The form keeps the pick list and the list keeps this callback, so the callback holds the form
  // weakly. A strong pointer would close a circle and neither would be freed.
  std::weak_ptr<DepositPremiumDetailViewController> weak = self;
  bookPick_ = kit::BookPickList::make(
      [weak](const kit::BookPerson& person) {
        if (auto form = weak.lock()) form->personChosen(person);
      },
      *this);
  for (const auto& part : {touBaoV_, beiBaoV_, planV_}) scrObj_->addSubview(part);

  buyBtn_ = std::make_shared<platform::ui::Button>(Rect(10, H - 64 - 60, W - 20, 44));
  if (auto picture = platform::ui::Image::named("log_out_btn.png"))
    buyBtn_->setBackgroundImage(picture->stretchable(10, 10));
  buyBtn_->setTitle("保费测算");
  buyBtn_->setTitleColor(platform::ui::Color::whiteColor());
  buyBtn_->setOutletName("buyBtn");
  buyBtn_->addTarget(self, &DepositPremiumDetailViewController::OnclickObj,
                     platform::ui::kControlEventTouchUpInside);
  view()->addSubview(buyBtn_);
  kit::markFormEnd(buyBtn_);
  totalMoneyL_ = std::make_shared<platform::ui::Label>(Rect(10, H - 64 - 16, W - 20, 14));
  totalMoneyL_->setFont(platform::ui::Font::named("Helvetica-Bold", 18));
  view()->addSubview(totalMoneyL_);

  // Requested only once the sections exist, because definitionArrived resizes them without testing
  // for null.
  HttpRequest();
  AppUserSettings::REGISTERKEYBOARDEVENT();
}

size_t DepositPremiumDetailViewController::parameterCount() const {
  // Zero until the definition has arrived, which makes the loops over the rows in textFieldReturn
  // and onBuyButton do nothing before then.
  return defineObj_ ? cbs_rules::parameters(*defineObj_).size() : 0;
}

// Reads the relation back from the button's normal title, and gives kUnchosen both before the
// button exists and when it has no title.
std::string DepositPremiumDetailViewController::relation() const {
  return relationsBtn_
             ? relationsBtn_->titleForState(platform::ui::kControlStateNormal).value_or(kUnchosen)
             : kUnchosen;
}

void DepositPremiumDetailViewController::definitionArrived(const nlohmann::json& result, bool ok) {
  // Refused: the alert, and the failure state over the form until a retry
  // brings the parameters.
  if (!ok) return premium::showRefusal(result);
  defineObj_ = CbsProductDefineVO::initWithDictionary(result);
  const double W = platform::ui::Screen::main().bounds().width();
  const double n = static_cast<double>(parameterCount());
  planV_->setFrame(Rect(0, 374, W, kPlanRowHeight * n + 37));
  planBGImageV_->setFrame(Rect(0, 37, W, kPlanRowHeight * n));
  // The supplement starts where the plan ends: 374 for the top, 37 for the plan's caption, and one
  // row height for each parameter.
  supplementV_->setFrame(Rect(0, 374 + kPlanRowHeight * n + 37, W, kSupplementHeight));
  scrObj_->addSubview(supplementV_);
  // The 508 is 374 + 37 + 97: the plan's top, its caption and the supplement. layoutSections
  // reaches the same sum when the insured's section is shown, so a change to one needs the other
  // changed too.
  scrObj_->setContentSize({W - 20, kPlanRowHeight * n + 508});
  createlistView();
}

void DepositPremiumDetailViewController::createlistView() {
  if (!defineObj_) return;
  const double W = platform::ui::Screen::main().bounds().width();
  const auto list = cbs_rules::parameters(*defineObj_);
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& p = list[i];
    // A null entry is skipped but its slot stays empty, since a row's place is computed from i and
    // not from the rows added so far.
    if (!p) continue;
    auto row = makeRow(i, *p, Rect(0, 37 + kPlanRowHeight * i, W - 20, kPlanRowHeight));
    const auto& caption = row->paramNameDesclabel();
    const Rect c = caption->frame();
    caption->setTextColor(Color_Process::colorWithHexString("888888"));
    caption->setFont(platform::ui::Font::systemFont(15));
    // The row measured its caption at its own font: measured again at the
    // form's, so that a caption that fits on one line is never broken.
    const double width =
        std::min(platform::ui::measureText(caption->text(), caption->font(),
                                           KXInscuranbuildView::kCaptionMaxWidth, 0,
                                           platform::ui::LineBreakMode::WordWrap)
                     .width,
                 KXInscuranbuildView::kCaptionMaxWidth);
    // The larger of the two widths is taken, so measuring again can widen a caption but never make
    // it narrower than the row had it.
    caption->setFrame(Rect(15, c.y(), std::max(width, c.width()), c.height()));
    if (const auto& control = row->publicView()) {
      const Rect f = control->frame();
      // The control moves to the right with its size kept, ending 15 points from the screen's edge
      // like the fields made by addField.
      control->setFrame(Rect(W - f.width() - 15, f.y(), f.width(), f.height()));
      if (auto label = row->valueLabel()) {
        label->setFont(platform::ui::Font::systemFont(15));
        label->setTextColor(Color_Process::colorWithHexString(kNormal));
      }
    }
    if (row->paramName() == "gender") {
      // The gender follows the ID number, so the row loses its tap recognizers and cannot be
      // opened by hand. The loop runs over a copy because removing a recognizer changes the row's
      // own list.
      for (const auto& recognizer : std::vector(row->gestureRecognizers()))
        row->removeGestureRecognizer(recognizer);
      sexL_ = row->valueLabel();
    }
    if (auto field = prepareTextRow(*row, *p, kNormal)) {
      field->setFont(platform::ui::Font::systemFont(15));
      field->setTextColor(Color_Process::colorWithHexString(kEntered));
      if (row->paramName() == "age") {
        // The age also comes from the ID number. Keeping the field in ageTF_ is what lets
        // fillFromIdentity write to it while the agent cannot.
        field->setUserInteractionEnabled(false);
        ageTF_ = field;
      }
    }
    if (i > 0) {
      row->topLineImageV()->setFrame(Rect(15, 0, W - 15, 1));
    }
    row->topLineImageV()->setHidden(false);
    // Each row draws only its top line, so the last one needs a bottom line to close the list; a
    // plan with a single row goes without it.
    if (i + 1 == list.size() && list.size() >= 2) row->bottomLineImageV()->setHidden(false);
    planV_->addSubview(row);
  }
}

// ---- Holder, insured and relation

void DepositPremiumDetailViewController::layoutSections(bool holderIsInsured) {
  // Slides the plan and the supplement up over the insured's section, or back down to uncover it.
  // With the holder as insured the plan's top is 274, which is 374 less that section's height of
  // 100, and the scrolled height shrinks by the same 100.
  const double W = platform::ui::Screen::main().bounds().width();
  const double top = holderIsInsured ? 274 : 374;
  auto plan = planV_;
  auto supplement = supplementV_;
  auto scroll = scrObj_;
  // The animation works on copies of the view pointers instead of the form, so it does not depend
  // on the form outliving it. The insured's section is hidden or shown only in the completion
  // step, after the move.
  platform::ui::View::animate(
      0.2,
      [plan, supplement, scroll, top, W] {
        const double h = plan->frame().height();
        plan->setFrame(Rect(0, top, W, h));
        supplement->setFrame(Rect(0, top + h, W, 97));
        scroll->setContentSize({W - 20, h + top + 97});
      },
      [weak = std::weak_ptr<platform::ui::View>(beiBaoV_), holderIsInsured](bool) {
        if (auto insured = weak.lock()) insured->setHidden(holderIsInsured);
      });
}

void DepositPremiumDetailViewController::fillFromIdentity(const std::string& number, bool store) {
  // An invalid number changes nothing: the age and gender rows keep what they showed before.
  if (!SharedInstance::validateIDCardNumber(number)) return;
  // A 15-character number reads as its 18-character form.
  const std::string full = number.size() == 15 ? VerificationCode::widen(number) : number;
  const auto age = SharedInstance::ageStrFromIdentityCard(full);
  const auto sex = SharedInstance::sexStrFromIdentityCard(full);
  // ageTF_ and sexL_ are set only by createlistView, which needs the definition, so a non-null one
  // also means that defineObj_ can be dereferenced below.
  if (ageTF_) {
    ageTF_->setText(age.value_or("请输入"));
    if (store)
      if (auto p = cbs_rules::firstParam(*defineObj_, "age"))
        p->paramValue = age.value_or("请输入");
  }
  if (sexL_) {
    sexL_->setText(sex.value_or(kUnchosen));
    showEntry(*sexL_, kUnchosen);
    if (store)
      if (auto p = cbs_rules::firstParam(*defineObj_, "gender")) {
        // The label shows the Chinese word while the parameter holds "M" or "F", and that stored
        // value is what application() passes on. With neither word the stored value stays as it
        // was.
        if (sex == "男") p->paramValue = "M";
        if (sex == "女") p->paramValue = "F";
      }
  }
}

void DepositPremiumDetailViewController::setPair(bool yes) {
  // After the first call exactly one answer is selected. Before it neither is, and onRelationsBtn
  // depends on that difference to tell an open question from a "否".
  yesBtn_->setSelected(yes);
  noBtn_->setSelected(!yes);
  yesButton_->setSelected(yes);
  noButton_->setSelected(!yes);
}

void DepositPremiumDetailViewController::chooseRelation(const std::string& chosen) {
  relationsBtn_->setTitle(chosen);
  relationsBtn_->setTitleColor(Color_Process::colorWithHexString(kEntered));
  // The yes and no pair follows the relation: the checks read only it.
  setPair(chosen == kSelf);
  if (chosen != kSelf) return layoutSections(false);
  // The insured is now the holder, so the separately typed name and number are dropped; coming
  // back to another relation starts with empty fields.
  beiBaoNameTF_->setText("");
  beiBaoCertiCodeTF_->setText("");
  // With no holder number there is nothing to derive from, so both rows go back to their prompts
  // instead of still showing another person's age and gender.
  if (ageTF_ && touBaoCertiCodeTF_->text().empty()) {
    ageTF_->setText("请输入");
    if (sexL_) {
      sexL_->setText(kUnchosen);
      showEntry(*sexL_, kUnchosen);
    }
  } else {
    fillFromIdentity(touBaoCertiCodeTF_->text(), true);
  }
  layoutSections(true);
}

void DepositPremiumDetailViewController::onRelationsBtn() {
  relationsBtn_->setTitleColor(Color_Process::colorWithHexString(kNormal));
  // options() is the same list the parameter rows use for their choices, so it has to be emptied
  // before the relations go in.
  options().clear();
  // After "否" the insured is another person: "本人" is no longer offered.
  const bool another = noBtn_->isSelected() && !yesBtn_->isSelected();
  for (size_t i = 0; i < relations().size(); ++i) {
    if (another && relations()[i] == kSelf) continue;
    auto option = std::make_shared<SelectItemVO>();
    // The key is the index in relations(), not the row in the panel, so it stays right when an
    // entry is left out.
    option->key = std::to_string(i);
    option->value = relations()[i];
    options().push_back(option);
  }
  // Up to six rows show without scrolling. All six give a height of 32 + 264 = 296; without "本人"
  // the five left give 252.
  const double rows = std::min<double>(6, static_cast<double>(options().size()));
  auto panel = PopoverListPanel::make(Rect(0, 0, 240, 32 + 44.0 * rows));
  // The tag is how popoverListViewDidSelectIndexPath tells this panel from one opened by a
  // parameter row, as both report to the same delegate.
  panel->setTag(kRelationPanelTag);
  panel->setTitle("请选择");
  auto self = sharedAs<DepositPremiumDetailViewController>();
  panel->setDatasource(std::weak_ptr<PopoverListPanelDataSource>(self));
  panel->setDelegate(std::weak_ptr<PopoverListPanelDelegate>(self));
  panel->listView()->setScrollEnabled(true);
  panel->listView()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  setPickList(panel);
  panel->show();
  textFieldReturn();
}

void DepositPremiumDetailViewController::pickHolder() {
  textFieldReturn();
  // One pick list serves both name fields, so this flag must be set before the list opens:
  // personChosen has nothing else to tell it whose fields to fill.
  pickingHolder_ = true;
  bookPick_->open();
}

void DepositPremiumDetailViewController::pickInsured() {
  textFieldReturn();
  pickingHolder_ = false;
  bookPick_->open();
}

void DepositPremiumDetailViewController::personChosen(const kit::BookPerson& person) {
  // These are references to the members, so one body serves both people. Only the holder has a
  // mobile field, which is why that part stays under its own test.
  auto& name = pickingHolder_ ? touBaoNameTF_ : beiBaoNameTF_;
  auto& number = pickingHolder_ ? touBaoCertiCodeTF_ : beiBaoCertiCodeTF_;
  name->setText(person.name);
  name->setTextColor(Color_Process::colorWithHexString(kEntered));
  if (pickingHolder_) {
    touBaoMobileTF_->setText(person.mobile);
    touBaoMobileTF_->setTextColor(Color_Process::colorWithHexString(kEntered));
  }
  number->setText(person.certiCode);
  // As a number typed there: checked, and the age and gender rows follow it.
  textFieldDidEndEditing(*number);
}

void DepositPremiumDetailViewController::onYesBtn() {
  // Answering "是" is the same act as choosing "本人" in the relation list, so both take one path and
  // cannot disagree.
  chooseRelation(kSelf);
}

void DepositPremiumDetailViewController::onNoBtn() {
  // Only "本人" contradicts a "否", so only that choice is reset and has to be made again; a relation
  // such as "配偶" stays chosen.
  if (relation() == kSelf) {
    relationsBtn_->setTitle(kUnchosen);
    setPair(false);
  } else {
    setPair(false);
  }
  layoutSections(false);
}

void DepositPremiumDetailViewController::textFieldReturn() {
  // This finds only fields that are direct children of the two boxes, which is where addField puts
  // them. A field nested deeper would keep the keyboard.
  for (const auto& box : {touBaoV_, beiBaoV_})
    for (const auto& v : box->subviews())
      if (auto field = std::dynamic_pointer_cast<platform::ui::TextField>(v))
        field->resignFirstResponder();
  // Plan rows wrap their control, so the field is reached through publicView; rows with another
  // kind of control fail the cast and are passed over.
  for (size_t i = 0; i < parameterCount(); ++i)
    if (auto r = row(i))
      if (auto field = std::dynamic_pointer_cast<platform::ui::TextField>(r->publicView()))
        field->resignFirstResponder();
}

bool DepositPremiumDetailViewController::textFieldShouldBeginEditing(
    platform::ui::TextField& field) {
  // The delegate call brings a plain reference while the settings take a shared pointer, hence the
  // way through sharedAs and a cast back to a text field.
  AppUserSettings::SetCurrentActivityField(
      std::dynamic_pointer_cast<platform::ui::TextField>(field.sharedAs<platform::ui::View>()),
      static_cast<int32_t>(field.keyboardType()));
  return true;
}

void DepositPremiumDetailViewController::textFieldDidEndEditing(platform::ui::TextField& field) {
  // Fields are recognised by address. Those that are not a name, number or mobile field, such as
  // the supplement, leave this method without a check and are looked at in OnclickObj.
  const bool holderNumber = &field == touBaoCertiCodeTF_.get();
  const bool insuredNumber = &field == beiBaoCertiCodeTF_.get();
  if (!holderNumber && !insuredNumber) {
    const bool name = &field == touBaoNameTF_.get() || &field == beiBaoNameTF_.get();
    const bool mobile = &field == touBaoMobileTF_.get();
    if (!name && !mobile) return;
    // Said where it is typed, as the ID number is.
    const std::string said =
        kit::fieldProblem(name ? kit::FieldKind::kName : kit::FieldKind::kMobile, field.text());
    field.setTextColor(Color_Process::colorWithHexString(said.empty() ? kEntered : kMark));
    if (!said.empty()) kit::showAlert(said);
    return;
  }
  const std::string problem = kit::fieldProblem(kit::FieldKind::kIdNumber, field.text());
  // An empty number is not valid even when the rule reports no problem with it, so leaving the
  // field empty raises no alert of its own but fills nothing either.
  const bool valid = problem.empty() && !field.text().empty();
  field.setTextColor(Color_Process::colorWithHexString(valid ? kEntered : kMark));
  // Said where it is typed, not first at the sale.
  if (!problem.empty()) kit::showAlert(problem);
  // Just one of the two numbers drives the age and gender rows: the holder's for "本人", the
  // insured's for every other relation and while none is chosen.
  const bool counts = relation() == kSelf ? holderNumber : insuredNumber;
  if (!counts || !valid || !defineObj_) return;
  fillFromIdentity(field.text(), true);
}

// ---- Rows

bool DepositPremiumDetailViewController::checkEdit(KXInscuranbuildView& tapped) {
  // Ends any typing in the form before the base class decides whether the tapped row may be
  // edited.
  textFieldReturn();
  return KXCalculationViewController::checkEdit(tapped);
}

void DepositPremiumDetailViewController::onclickviewTypeChoose(KXInscuranbuildView& tapped) {
  if (auto label = tapped.valueLabel()) showEntry(*label, tapped.paramValueDesc().value_or(""));
  KXCalculationViewController::onclickviewTypeChoose(tapped);
}

void DepositPremiumDetailViewController::popClickAction() {
  KXCalculationViewController::popClickAction();
  textFieldReturn();
}

platform::ui::TableViewCellPtr DepositPremiumDetailViewController::popoverListViewCellForIndexPath(
    PopoverListPanel& panel, const platform::ui::IndexPath& path) {
  return KXCalculationViewController::popoverListViewCellForIndexPath(panel, path);
}

void DepositPremiumDetailViewController::popoverListViewDidSelectIndexPath(
    PopoverListPanel& panel, const platform::ui::IndexPath& path) {
  // The relation is not a plan parameter, so its panel is handled here and returns before the base
  // class, which would take the choice as one for a row.
  if (panel.tag() == kRelationPanelTag) {
    // The rows are the options offered, which may leave "本人" out.
    if (path.row >= 0 && static_cast<size_t>(path.row) < options().size() && options()[path.row])
      chooseRelation(options()[path.row]->value.value_or(""));
    return;
  }
  // The base class goes first because showEntry judges the label by its text, which must already
  // be the chosen value when the colour is picked.
  KXCalculationViewController::popoverListViewDidSelectIndexPath(panel, path);
  if (auto current = currentBuildObj())
    if (auto label = current->valueLabel()) {
      label->setFont(platform::ui::Font::systemFont(15));
      showEntry(*label, current->paramValueDesc().value_or(""));
    }
}

void DepositPremiumDetailViewController::jobChoosedObj(const std::shared_ptr<JobModel>& job,
                                                       KXInscuranbuildView& row) {
  // The same order as for the popover: the base class takes the chosen job, then the label is
  // coloured by what it shows.
  KXCalculationViewController::jobChoosedObj(job, row);
  if (auto label = row.valueLabel()) showEntry(*label, row.paramValueDesc().value_or(""));
}

// ---- The trial

void DepositPremiumDetailViewController::OnclickObj() {
  textFieldReturn();
  if (!defineObj_) return;
  bool valid = true;
  // The &= form runs each check even after one has failed, so a single tap marks all the wrong
  // fields at once; && would stop at the first.
  valid &= checkKind(*touBaoNameTF_, kit::FieldKind::kName);
  valid &= checkKind(*touBaoCertiCodeTF_, kit::FieldKind::kIdNumber);
  valid &= checkKind(*touBaoMobileTF_, kit::FieldKind::kMobile);
  const bool unchosen = relation() == kUnchosen;
  relationsBtn_->setTitleColor(Color_Process::colorWithHexString(unchosen ? kMark : kEntered));
  valid &= !unchosen;
  // An unchosen relation also lands here, so the insured's fields are marked together with the
  // relation.
  if (relation() != kSelf) {
    valid &= checkKind(*beiBaoNameTF_, kit::FieldKind::kName);
    valid &= checkKind(*beiBaoCertiCodeTF_, kit::FieldKind::kIdNumber);
  }
  const auto list = cbs_rules::parameters(*defineObj_);
  for (size_t i = 0; i < list.size(); ++i) {
    auto r = row(i);
    const auto& p = list[i];
    if (!r || !p) continue;
    const std::string type = r->viewType();
    // Rows of this type hold a text field, and the others show their choice in a value label. That
    // decides whether the placeholder or the label takes the mark.
    if (type == "01") {
      auto field = std::dynamic_pointer_cast<platform::ui::TextField>(r->publicView());
      // The check reads the stored parameter, not the field's text: 2000 passes, while 1500 leaves
      // 500 over and raises the alert with the row's own caption in it.
      if (p->paramName == "amount" && integerOf(p->paramValue.value_or("")) % 1000 != 0) {
        kit::showAlert("输入" + r->paramNameDesclabel()->text() + "必须为1000的整数倍");
        valid = false;
      }
      // Text equal to the parameter's name counts as nothing entered.
      if (field && (field->text().empty() || field->text() == r->paramName())) {
        field->setPlaceholderColor(Color_Process::colorWithHexString(kMark));
        valid = false;
      }
    } else if (auto label = r->valueLabel()) {
      // The label still showing its prompt means that no choice was made.
      if (label->text() == r->paramValueDesc().value_or("")) {
        label->setTextColor(Color_Process::colorWithHexString(kMark));
        valid = false;
      } else if (p->paramName == "charge" && proVOObj_ &&
                 proVOObj_->productId == cbs_rules::kMinimumPremiumProduct) {
        // For this one product the minimum depends on the chosen charge, so the amount has to be
        // looked up among the other parameters. A charge without a minimum gives no value here and
        // passes.
        if (auto minimum = cbs_rules::premiumMinimum(p->paramValue.value_or(""))) {
          for (const auto& amount : list) {
            if (!amount || amount->paramName != "amount") continue;
            if (integerOf(amount->paramValue.value_or("")) < minimum->minimum) {
              kit::showAlert(minimum->message);
              valid = false;
              break;
            }
          }
        }
      }
    }
  }
  const std::string added = supplementTF_->text();
  // The supplement may be left empty; when given it must divide by 1000, so 3000 passes and 2500
  // does not. The return comes after the loop above, so the other entries have their marks by
  // then.
  if (!added.empty() && integerOf(added) % 1000 != 0) {
    kit::showAlert("输入追加保费必须为1000的整数倍");
    return;
  }
  // checkObj runs only when the form's own checks have all passed.
  if (valid && checkObj()) submit();
}

void DepositPremiumDetailViewController::showResult() {
  const double V = view()->frame().height();
  auto popup = DepositPremiunResultView::loadViewFormNib("DepositPremiunResultView");
  // When the view cannot be loaded nothing is shown and the form stays as it is.
  if (!popup) return;
  popup->setDelegate(std::weak_ptr<DepositPremiunResultViewDelegate>(
      sharedAs<DepositPremiumDetailViewController>()));
  // Centred vertically: in a view 480 high the popup starts at 104 and ends at 376.
  popup->setFrame(Rect(10, (V - 272) / 2, 300, 272));
  popup->setSupplementStr(supplementTF_->text().empty() ? "0" : supplementTF_->text());
  popup->setTitlename(proVOObj_ ? proVOObj_->productName.value_or("") : "");
  popup->defalutInit(cbsPremResponseObj_);
  popup->show();
}

nlohmann::json DepositPremiumDetailViewController::application(
    const CbsPremResponseVO& answer) const {
  // Builds the JSON the payment page works from. It dereferences defineObj_ without a test, so
  // callers must check it first, as onBuyButton does.
  nlohmann::json holder = {{"realName", touBaoNameTF_->text()},
                           {"certiCode", touBaoCertiCodeTF_->text()},
                           {"mobile", touBaoMobileTF_->text()}};
  nlohmann::json insured = nlohmann::json::object();
  const std::string chosen = relation();
  // For "本人" the insured repeats the holder's name and number, since chooseRelation has emptied
  // the insured's own fields.
  if (chosen == kSelf) {
    insured = {{"realName", touBaoNameTF_->text()},
               {"certiCode", touBaoCertiCodeTF_->text()},
               {"relation", "5"}};
  } else {
    insured = {{"realName", beiBaoNameTF_->text()}, {"certiCode", beiBaoCertiCodeTF_->text()}};
    // The relation goes out as its index in relations(), so "子女" becomes "2". The bound leaves out
    // the last entry, handled above, and a title found nowhere in the list adds no "relation" key.
    for (size_t i = 0; i + 1 < relations().size(); ++i)
      if (relations()[i] == chosen) insured["relation"] = std::to_string(i);
  }
  const auto list = cbs_rules::parameters(*defineObj_);
  // A parameter without a value is left out.
  for (const auto& p : list)
    if (p && p->paramValue &&
        (p->paramName == "age" || p->paramName == "gender" || p->paramName == "jobCode"))
      insured[*p->paramName] = *p->paramValue;
  char amount[64];
  // Written without decimals and rounded, so 50000.0 becomes "50000". The size passed to snprintf
  // keeps the text within the buffer.
  std::snprintf(amount, sizeof amount, "%.f", answer.amount);
  // The premium goes on as the trial showed it: the bank takes what the
  // agent quoted, to the cent.
  nlohmann::json product = {{"productId", std::to_string(proVOObj_ ? proVOObj_->productId : 0)},
                            {"amount", amount},
                            {"periodPrem", cbs_rules::figureText(answer.premium)},
                            {"unit", "1"}};
  for (const char* name : {"coverage", "charge"})
    if (auto p = cbs_rules::firstParam(*defineObj_, name); p && p->paramValue)
      product[name] = *p->paramValue;
  // An empty supplement is sent as "0", so the key is always there for the payment page, which
  // adds it to "periodPrem".
  product["initialAddPrem"] = supplementTF_->text().empty() ? "0" : supplementTF_->text();
  return {{"holder", holder}, {"insured", insured}, {"products", nlohmann::json::array({product})}};
}

void DepositPremiumDetailViewController::onBuyButton(
    const std::shared_ptr<CbsPremResponseVO>& answer) {
  // Without an answer or a definition there is nothing to hand over, and this test is also what
  // makes the call to application() below valid.
  if (!answer || !defineObj_) return;
  handedOver_ = application(*answer);
  auto payment = std::make_shared<ConfirmPaymentController>();
  payment->setTitle("在线支付");
  // The caption of the amount row decides how the product is sold: "保费" means by premium, and the
  // payment banner then shows the premium instead of the product's amount. Without such a row it
  // stays false.
  bool baoFei = false;
  for (size_t i = 0; i < parameterCount(); ++i)
    if (auto r = row(i); r && r->viewType() == "01" && r->paramName() == "amount")
      baoFei = r->paramNameDesclabel()->text() == "保费";
  payment->setIsBaoFei(baoFei);
  payment->setTotalDic(handedOver_);
  payment->setProVOObj(proVOObj_);
  payment->setPremResponseVOObj(answer);
  // The page receives all its data before the push that brings it on screen. With no navigation
  // controller nothing is pushed and the new page is released on return.
  if (auto stack = navigationController()) stack->pushViewController(payment, true);
}
