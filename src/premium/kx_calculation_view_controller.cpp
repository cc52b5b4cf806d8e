/*
 * Builds a premium trial form from the parameter list the server defines for a product, collects
 * the values and shows the trial's result. viewDidLoad lays out the frame and requests the
 * definition; its arrival creates a row for each parameter present. Typing, pick lists, dates,
 * jobs, areas and the customer book all write into the paramValue of the records in defineObj_,
 * and submit sends that same definition back. Rows and parameters are matched by position through
 * the view tags, so the list's order has to stay as it was when the rows were made. The button
 * first checks that the rows are filled, then the product rules, and only then sends.
 */
#include "premium/kx_calculation_view_controller.h"

#include <cstdio>

#include "kit/app_user_settings.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/keyboard_rule.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "premium/cbs_define_rules.h"
#include "premium/kx_build_result_view.h"
#include "premium/premium_support.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

const char* const kValueColor = "#5d983e";
const char* const kMarkColor = "#d66c0e";

// A picture that cannot be found comes back as null, stretched or not.
platform::ui::ImagePtr rowPicture(const char* name, bool stretched) {
  auto image = platform::ui::Image::named(name);
  return image && stretched ? image->stretchable(5, 10) : image;
}

}  // namespace

// Any other type, and a missing one, gets the number pad.
platform::ui::KeyboardType KXCalculationViewController::keyboardFor(const Text& inputType) {
  const std::string type = inputType.value_or("");
  if (type == "01") return platform::ui::KeyboardType::Default;
  if (type == "02") return platform::ui::KeyboardType::PhonePad;
  return platform::ui::KeyboardType::NumberPad;
}

// Ends the keyboard event registration that viewDidLoad and viewWillAppear make.
KXCalculationViewController::~KXCalculationViewController() {
  AppUserSettings::removeREGISTERKEYBOARDEVENT();
}

void KXCalculationViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("保费测算");
  const auto screen = platform::ui::Screen::main().bounds();
  const double S = screen.width();
  const double T = screen.height();

  panel_ = std::make_shared<platform::ui::View>(Rect(0, 0, S, kPanelHeight));
  proinfo_ = std::make_shared<RunLabel>(Rect(10, 0, S - 20, kPanelHeight));
  proinfo_->setFont(platform::ui::Font::systemFont(15));
  proinfo_->setOutletName("proinfo");
  // The product has to be set before the view loads; otherwise this line stays empty and
  // HttpRequest asks for product 0.
  if (proVOObj_) {
    proinfo_->setRuns(
        {{std::to_string(proVOObj_->productId) + "    ",
          Color_Process::colorWithHexString("df2222")},
         {proVOObj_->productName.value_or(""), Color_Process::colorWithHexString("#878b80")}});
  }
  panel_->addSubview(proinfo_);
  view()->addSubview(panel_);

  const double P = kPanelHeight;
  // The scroll area ends exactly where the button begins: on a screen 568 high both edges lie at
  // 460, whatever the panel's height. Whoever moves one has to move the other.
  scrObj_ = std::make_shared<platform::ui::ScrollView>(Rect(10, P, S - 20, T - 64 - 44 - P));
  button_ = std::make_shared<platform::ui::Button>(Rect(10, T - 64 - 44, S - 20, 40));
  if (auto picture = platform::ui::Image::named("Button_H")) {
    button_->setBackgroundImage(picture->stretchable(10, 10));
  } else {
    button_->setBackgroundColor(Color_Process::colorWithHexString(kMarkColor));
    button_->layer().setCornerRadius(5);
  }
  button_->setTitle("测算");
  button_->setTitleColor(platform::ui::Color::whiteColor());
  button_->setOutletName("calculateButton");
  button_->addTarget(sharedAs<KXCalculationViewController>(),
                     &KXCalculationViewController::OnclickObj,
                     platform::ui::kControlEventTouchUpInside);
  view()->addSubview(button_);
  kit::markFormEnd(button_);
  view()->addSubview(scrObj_);
  // The form owns the book list and the bar button, so their callbacks hold it weakly; a strong
  // pointer would keep the form from being released.
  std::weak_ptr<KXCalculationViewController> weak = sharedAs<KXCalculationViewController>();
  bookPick_ = kit::BookPickList::make(
      [weak](const kit::BookPerson& person) {
        if (auto form = weak.lock()) form->personChosen(person);
      },
      *this);
  auto commit = platform::ui::Image::named("commit");
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithBackImage(
      commit ? commit->stretchable(5, 5) : nullptr, "选择客户", platform::ui::Color::whiteColor(),
      {35, 30}, 3, [weak](platform::ui::Control&) {
        if (auto form = weak.lock()) form->openBook();
      }));
  // Comes after the layout because the reply puts its rows into scrObj_.
  HttpRequest();
  AppUserSettings::REGISTERKEYBOARDEVENT();
}

void KXCalculationViewController::openBook() {
  endTyping();
  if (bookPick_) bookPick_->open();
}

// Fills in the age and gender rows from the chosen customer. Nothing happens before the definition
// has arrived, and an empty age or sex text leaves the row as it was.
void KXCalculationViewController::personChosen(const kit::BookPerson& person) {
  if (!defineObj_) return;
  showWhoseTrial(person.name);
  const auto list = cbs_rules::parameters(*defineObj_);
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& p = list[i];
    auto r = row(i);
    if (!p || !r) continue;
    if (p->paramName == "age" && !person.ageText().empty()) {
      if (auto field = std::dynamic_pointer_cast<platform::ui::TextField>(r->publicView())) {
        // Field and parameter are set together: OnclickObj checks the field for being filled,
        // while the rules and the request use the parameter.
        field->setText(person.ageText());
        p->paramValue = person.ageText();
      }
    } else if (p->paramName == "gender" && !person.sexText().empty()) {
      if (auto label = r->valueLabel()) {
        label->setText(person.sexText());
        // The label shows the readable text, but the parameter takes the person's gender value
        // itself.
        p->paramValue = person.gender;
      }
    }
  }
}

void KXCalculationViewController::showWhoseTrial(const std::string& name) {
  // The frames are moved only when the label is first made. A second customer just replaces the
  // text; otherwise the form would slide down by kPersonHeight with each choice.
  if (!personL_) {
    // A line under the product's makes room: the form below moves down.
    const Rect panel = panel_->frame();
    personL_ = std::make_shared<platform::ui::Label>(
        Rect(10, kPanelHeight, panel.width() - 20, kPersonHeight));
    personL_->setFont(platform::ui::Font::systemFont(14));
    personL_->setTextColor(Color_Process::colorWithHexString("#555555"));
    personL_->setOutletName("personL");
    panel_->setFrame(Rect(panel.x(), panel.y(), panel.width(), kPanelHeight + kPersonHeight));
    panel_->addSubview(personL_);
    const Rect form = scrObj_->frame();
    // The height shrinks by as much as the top moves down, so the lower edge stays at the button.
    scrObj_->setFrame(
        Rect(form.x(), form.y() + kPersonHeight, form.width(), form.height() - kPersonHeight));
  }
  personL_->setText("测算客户：" + name);
}

void KXCalculationViewController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  AppUserSettings::REGISTERKEYBOARDEVENT();
}

void KXCalculationViewController::HttpRequest() {
  const nlohmann::json body = {{"userId", SharedInstance::sharedInstance().userId().value_or("")},
                               {"productId", std::to_string(proVOObj_ ? proVOObj_->productId : 0)}};
  // The product's parameters make the form: without them the failure state
  // says why and asks again.
  auto options = premium::requestOptions("获取中,请稍候");
  options.definesScreen = true;
  requests_.send(
      service::codes::kProductDefinition, body, options,
      [this](const nlohmann::json& result) { definitionArrived(result, true); },
      [this](const nlohmann::json& text) { definitionArrived(text, false); });
}

// A refusal leaves defineObj_ as it was. A reply that yields no definition gives a content height
// of 0 and no rows; one with 6 parameters gives 300.
void KXCalculationViewController::definitionArrived(const nlohmann::json& result, bool ok) {
  if (!ok) return premium::showRefusal(result);
  defineObj_ = CbsProductDefineVO::initWithDictionary(result);
  const auto count = defineObj_ ? cbs_rules::parameters(*defineObj_).size() : 0;
  scrObj_->setContentSize({300, 50.0 * static_cast<double>(count)});
  createlistView();
}

// Sets up the text field of a "01" row and returns null for any other row. The age row shows its
// permitted range as a hint, the others their description.
std::shared_ptr<platform::ui::TextField> KXCalculationViewController::prepareTextRow(
    KXInscuranbuildView& row, CbsParamVO& p, const char* placeholderColor) {
  auto field = std::dynamic_pointer_cast<platform::ui::TextField>(row.publicView());
  if (!field || row.viewType() != "01") return nullptr;
  field->setKeyboardType(keyboardFor(p.inputType));
  if (row.paramName() == "age") {
    // The age starts at -1 in place of the server's value and keeps it until storeText or
    // personChosen writes a real one.
    p.paramValue = "-1";
    // With a minimum of 18 and a maximum of 60 the hint reads 18~60岁. Two numbers of up to 20
    // characters each, the sign between them and the unit fit well into 64 bytes.
    char placeholder[64];
    std::snprintf(placeholder, sizeof placeholder, "%lld~%lld岁", static_cast<long long>(p.min),
                  static_cast<long long>(p.max));
    field->setPlaceholder(placeholder);
  } else {
    field->setPlaceholder(p.paramValueDesc.value_or(""));
    field->setPlaceholderColor(Color_Process::colorWithHexString(placeholderColor));
    field->setTextAlignment(platform::ui::TextAlignment::Right);
  }
  return field;
}

std::shared_ptr<KXInscuranbuildView> KXCalculationViewController::makeRow(size_t i,
                                                                          const CbsParamVO& p,
                                                                          const Rect& frame) {
  auto row = KXInscuranbuildView::make(frame);
  // The tag is the position plus one; row adds the one again and paramOf takes it off, so the
  // three must change together.
  row->setTag(static_cast<int64_t>(i) + 1);
  row->setViewType(p.viewType.value_or(""));
  row->setValueList(p.valueList.value_or(RecordList<SelectItemVO>()));
  row->setDelegate(std::weak_ptr<PublicBuildDelegate>(sharedAs<KXCalculationViewController>()));
  row->setParamValueDesc(p.paramValueDesc);
  row->paramNameDesclabel()->setText(p.paramNameDesc.value_or(""));
  row->setParamName(p.paramName.value_or(""));
  // Runs last, when the type, the value list, the delegate and the texts are in place.
  row->builde();
  return row;
}

void KXCalculationViewController::createlistView() {
  if (!defineObj_) return;
  const double S = platform::ui::Screen::main().bounds().width();
  const auto list = cbs_rules::parameters(*defineObj_);
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& p = list[i];
    // A null entry gets no row, but its position still counts: the place stays blank and the tags
    // of later rows go on matching the list.
    if (!p) continue;
    auto row = makeRow(i, *p, Rect(0, kRowTop + kRowHeight * i, S - 20, kRowHeight));
    prepareTextRow(*row, *p, kValueColor);
    scrObj_->addSubview(row);
    // A list with a single parameter takes the top picture, since the first position is tested
    // before the last.
    if (i == 0)
      row->backView()->setImage(rowPicture("ContentTop.png", true));
    else if (i + 1 == list.size())
      row->backView()->setImage(rowPicture("ContentOff.png", true));
    else
      row->backView()->setImage(rowPicture("ContentMiddle.png", false));
  }
}

// Null when no form is there yet or the position had a null parameter, so callers have to check.
std::shared_ptr<KXInscuranbuildView> KXCalculationViewController::row(size_t position) const {
  if (!scrObj_) return nullptr;
  return std::dynamic_pointer_cast<KXInscuranbuildView>(
      scrObj_->viewWithTag(static_cast<int64_t>(position) + 1));
}

// The way back from a row to its parameter: tag 3 gives position 2. The result is the shared
// record itself, so a value written through it goes out with the next submit. A tag outside the
// list gives null.
std::shared_ptr<CbsParamVO> KXCalculationViewController::paramOf(
    const KXInscuranbuildView& row) const {
  if (!defineObj_) return nullptr;
  const auto list = cbs_rules::parameters(*defineObj_);
  const int64_t index = row.tag() - 1;
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)];
}

// ---- Typing

bool KXCalculationViewController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
  AppUserSettings::SetCurrentActivityField(
      std::dynamic_pointer_cast<platform::ui::TextField>(field.sharedAs<platform::ui::View>()),
      static_cast<int32_t>(field.keyboardType()));
  return true;
}

void KXCalculationViewController::storeText(platform::ui::TextField& field) {
  if (!defineObj_) return;
  const auto list = cbs_rules::parameters(*defineObj_);
  // Text fields carry their own tags, the position plus 1001, apart from the row's tag: 1003
  // belongs to position 2. A field with a tag outside that range is ignored.
  const int64_t index = field.tag() - 1001;
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  const auto& p = list[static_cast<size_t>(index)];
  // Only "01" parameters take typed text; for the others a field's text must not overwrite the
  // chosen key or code.
  if (p && p->viewType.value_or("") == "01") p->paramValue = field.text();
}

bool KXCalculationViewController::textFieldShouldEndEditing(platform::ui::TextField& field) {
  storeText(field);
  return true;
}

bool KXCalculationViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  // The text is stored before the field gives up the focus; if ending the edit stores it again,
  // the value is the same.
  storeText(field);
  field.resignFirstResponder();
  return true;
}

// ---- Label rows

void KXCalculationViewController::endTyping() {
  // Ending the edit lets textFieldShouldEndEditing store the text, which is why the methods that
  // go on to read values or open a list call this first.
  if (scrObj_) scrObj_->endEditing(false);
}

// Decides whether a tapped row may open its choices; false means it may not. Only "02" rows have
// conditions: coverage needs a valid age, and charge needs a valid age and a chosen coverage.
// Without a definition no row may open.
bool KXCalculationViewController::checkEdit(KXInscuranbuildView& tapped) {
  if (!defineObj_) return false;
  // Has to come before the age is read below, so that an age just typed counts.
  endTyping();
  const auto list = cbs_rules::parameters(*defineObj_);
  auto p = paramOf(tapped);
  if (!p || p->viewType.value_or("") != "02") return true;
  const std::string name = p->paramName.value_or("");
  if (name == "coverage") {
    const int ageIndex = cbs_rules::checkCbsParaVO(*defineObj_, "age");
    // A product without an age parameter puts no condition on coverage.
    if (ageIndex < 0) return true;
    const auto& age = list[static_cast<size_t>(ageIndex)];
    auto ageRow = row(static_cast<size_t>(ageIndex));
    auto field =
        ageRow ? std::dynamic_pointer_cast<platform::ui::TextField>(ageRow->publicView()) : nullptr;
    const int64_t value = cbs_rules::ageValue(*defineObj_);
    // Both bounds are allowed: with 18 to 60, an age of 60 passes and 61 brings the prompt. The
    // field is checked as well as the stored value, so an emptied field does not pass.
    if (!field || field->text().empty() || value < age->min || value > age->max) {
      premium::messagePrompt(view(), "请先输入符合要求的年龄");
      return false;
    }
  } else if (name == "charge") {
    // The conditions are met in list order, so when both coverage and age are wanting, the one
    // that comes first in the product's list gives the message.
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& other = list[i];
      if (!other) continue;
      const std::string otherName = other->paramName.value_or("");
      if (otherName == "coverage" && other->viewType.value_or("") == "02") {
        auto coverageRow = row(i);
        auto label = coverageRow ? coverageRow->valueLabel() : nullptr;
        // A label still showing its description means that nothing has been chosen yet.
        if (label && label->text() == other->paramValueDesc.value_or("")) {
          premium::messagePrompt(view(), "请先录入保障期间");
          return false;
        }
      } else if (otherName == "age") {
        const int64_t value = cbs_rules::ageValue(*defineObj_);
        if (value < other->min || value > other->max) {
          premium::messagePrompt(view(), "请先输入符合要求的年龄");
          return false;
        }
      }
    }
  }
  return true;
}

void KXCalculationViewController::onclickviewTypeChoose(KXInscuranbuildView& tapped) {
  // The pick list and area callbacks do not say which row they belong to; they write to the one
  // remembered here, so this has to run before them.
  currentBuildObj_ = tapped.sharedAs<KXInscuranbuildView>();
}

std::shared_ptr<platform::ui::NavigationController>
KXCalculationViewController::buildNavigationController() {
  return navigationController();
}

void KXCalculationViewController::popClickAction() {
  // Cleared before the early return, so that options of an earlier row cannot remain for this one.
  newvalueList_.clear();
  auto p = currentBuildObj_ ? paramOf(*currentBuildObj_) : nullptr;
  if (!p || !defineObj_) return;
  newvalueList_ = cbs_rules::pickOptions(*defineObj_, *p);
  const double T = platform::ui::Screen::main().bounds().height();
  const int rows = cbs_rules::pickListRows(newvalueList_.size(), T);
  // 44 per row agrees with the height the delegate returns below; 5 rows make a panel 252 high.
  // Changing one means changing the other.
  auto panel = PopoverListPanel::make(Rect(0, 0, 240, 32 + 44.0 * rows));
  panel->setTitle("请选择");
  auto self = sharedAs<KXCalculationViewController>();
  panel->setDatasource(std::weak_ptr<PopoverListPanelDataSource>(self));
  panel->setDelegate(std::weak_ptr<PopoverListPanelDelegate>(self));
  panel->listView()->setScrollEnabled(true);
  panel->listView()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  pickList_ = panel;
  panel->show();
}

int KXCalculationViewController::popoverListViewNumberOfRowsInSection(PopoverListPanel&, int) {
  return static_cast<int>(newvalueList_.size());
}

platform::ui::TableViewCellPtr KXCalculationViewController::popoverListViewCellForIndexPath(
    PopoverListPanel& panel, const platform::ui::IndexPath& path) {
  // A row outside the list or a null option gives a cell with empty text.
  std::string text;
  if (path.row >= 0 && static_cast<size_t>(path.row) < newvalueList_.size())
    if (const auto& option = newvalueList_[static_cast<size_t>(path.row)])
      text = option->value.value_or("");
  return kit::pickListCell(panel, path, text, newvalueList_.size());
}

std::optional<double> KXCalculationViewController::popoverListViewHeightForRowAtIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath&) {
  return 44;
}

void KXCalculationViewController::popoverListViewDidSelectIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath& path) {
  // The cast turns a negative row into a huge number, so this one comparison refuses both ends.
  if (static_cast<size_t>(path.row) >= newvalueList_.size() || !currentBuildObj_) return;
  const auto& option = newvalueList_[path.row];
  if (!option) return;
  if (auto label = currentBuildObj_->valueLabel()) label->setText(option->value.value_or(""));
  // The label shows the option's value, while the parameter takes its key, which is what the
  // server gets.
  if (auto p = paramOf(*currentBuildObj_)) p->paramValue = option->key;
}

void KXCalculationViewController::selectCalendarDateObj(KXInscuranbuildView& dated) {
  auto p = paramOf(dated);
  auto label = dated.valueLabel();
  // For a date the text shown is also the value sent.
  if (p && label) p->paramValue = label->text();
}

void KXCalculationViewController::jobChoosedObj(const std::shared_ptr<JobModel>& job,
                                                KXInscuranbuildView& chosen) {
  // Only the parameter is set here, to the job's code; the row's label is not touched.
  if (auto p = paramOf(chosen); p && job) p->paramValue = job->jobCode;
}

void KXCalculationViewController::areaChooseFinish(const std::string& text,
                                                   const std::shared_ptr<AddressModel>& area) {
  // The area goes to the row last remembered by onclickviewTypeChoose. The text is shown even if
  // no area record comes with it, but then the parameter keeps its earlier value.
  if (!currentBuildObj_) return;
  if (auto label = currentBuildObj_->valueLabel()) label->setText(text);
  if (auto p = paramOf(*currentBuildObj_); p && area) p->paramValue = area->addAreaId;
}

// ---- The trial

void KXCalculationViewController::OnclickObj() {
  // Stores the field still being edited before anything is checked.
  endTyping();
  if (!defineObj_) {
    premium::messagePrompt(view(), "请传递保费试算所需参数");
    return;
  }
  const auto list = cbs_rules::parameters(*defineObj_);
  bool complete = true;
  // The loop does not stop at the first gap, so one press marks all the rows still to be filled.
  for (size_t i = 0; i < list.size(); ++i) {
    auto r = row(i);
    if (!r) continue;
    const std::string type = r->viewType();
    if (type == "01") {
      auto field = std::dynamic_pointer_cast<platform::ui::TextField>(r->publicView());
      // A field that merely holds its own parameter name counts as empty too.
      if (field && (field->text().empty() || field->text() == r->paramName())) {
        field->setPlaceholderColor(Color_Process::colorWithHexString(kMarkColor));
        complete = false;
      }
    } else if (auto label = r->valueLabel()) {
      // A read-only label without a prompt shows a value the server set.
      const std::string prompt = r->paramValueDesc().value_or("");
      const bool readOnly = type == "03" || type == "05" || type == "06" || type == "10";
      // An unchanged prompt means a missing choice. A "05" row with an empty prompt and an empty
      // label passes, as the user could not fill it; a "02" row in the same state is marked.
      if (label->text() == prompt && !(readOnly && prompt.empty())) {
        label->setTextColor(Color_Process::colorWithHexString(kMarkColor));
        complete = false;
      }
    }
  }
  if (!complete) return;
  // The product rules run only on a complete form, and nothing is sent unless they pass.
  if (checkObj()) submit();
}

bool KXCalculationViewController::checkObj() {
  if (!defineObj_) {
    premium::messagePrompt(view(), "请传递保费试算所需参数");
    return false;
  }
  const auto result = cbs_rules::checkObj(*defineObj_);
  if (result.ok) return true;
  // markedCharge is a position in the parameter list; a negative one means that the message
  // concerns no row to be coloured.
  if (result.markedCharge >= 0)
    if (auto r = row(static_cast<size_t>(result.markedCharge)))
      if (auto label = r->valueLabel())
        label->setTextColor(Color_Process::colorWithHexString(kMarkColor));
  premium::messagePrompt(view(), result.message);
  return false;
}

void KXCalculationViewController::submit() {
  if (!defineObj_) return;
  // The whole definition goes back, with the values the rows have written into its parameters.
  const nlohmann::json body = {{"userId", SharedInstance::sharedInstance().userId().value_or("")},
                               {"cbsProductDefineVO", defineObj_->toDictionary()}};
  requests_.send(
      service::codes::kPremiumTrial, body, premium::requestOptions("测算中,请稍候"),
      [this](const nlohmann::json& result) {
        cbsPremResponseObj_ = CbsPremResponseVO::initWithDictionary(result);
        // An answer that cannot be read into a record opens no pop-up; showResult relies on this
        // check when it dereferences the answer.
        if (cbsPremResponseObj_) showResult();
      },
      premium::showRefusal);
}

void KXCalculationViewController::showResult() {
  const double H = view()->frame().height();
  // 300 by 243 is the card's full size, so the pop-up starts centred in height: in a view 568 high
  // its top is at 162.5.
  auto popup = KXBuildResultView::make(Rect(10, (H - 243) / 2, 300, 243));
  popup->setTitlename(proVOObj_ ? proVOObj_->productName.value_or("") : "");
  // Title first, since this call hands it on to the card, and show last, since filling the card
  // may still shorten the pop-up.
  popup->updateCbsPremResponseVO(*cbsPremResponseObj_);
  popup->show();
}
