/*
 * Lets the user pick a contact, then one of that contact's phone numbers or e-mail addresses, on
 * two table screens stacked in a navigation controller. The screens decide nothing themselves:
 * each tap goes to the picker, which consults its delegate and pushes the next screen or reports
 * the value. The list stays empty until the address book answers the access request, and is filled
 * only if access is granted. The screens point back to the picker with raw pointers, so it must
 * outlive their use of it, and the picker holds itself alive while delegate calls run.
 */
#include "platform/device/people_picker_controller.h"

#include <map>

#include "platform/device/address_book.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"

namespace platform::device {

namespace {

// The table starts at the root's current size and follows it through the autoresizing mask. The
// root keeps it as a subview; the returned pointer is for setting the data source and delegate.
std::shared_ptr<ui::TableView> fillingTable(ui::View& root) {
  auto table = std::make_shared<ui::TableView>(root.bounds());
  table->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
  root.addSubview(table);
  return table;
}

// A value's label as the phone shows it, in its language: the address
// book's labels ("mobile", "home", "work", ...) by their Chinese names, a
// label of the contact's own as written, none as what the value is.
std::string labelText(const std::string& label, PersonProperty property) {
  // Built once, on the first call. The lookup is exact, so "work" becomes "工作" while "Work" is
  // shown as written.
  static const std::map<std::string, std::string, std::less<>> kNames = {
      {"mobile", "手机"}, {"cell", "手机"},  {"iphone", "iPhone"}, {"home", "住宅"},
      {"work", "工作"},   {"main", "主要"},  {"fax", "传真"},      {"pager", "传呼机"},
      {"other", "其他"},  {"voice", "电话"}, {"msg", "留言"},      {"car", "车载电话"},
  };
  if (label.empty()) return property == PersonProperty::Phone ? "电话" : "电子邮件";
  const auto named = kNames.find(label);
  return named == kNames.end() ? label : named->second;
}

}  // namespace

// cancel() dismisses the picker itself only when there is no delegate, so with one the closing
// happens here.
void PeoplePickerDelegate::peoplePickerDidCancel(PeoplePickerController& picker) {
  picker.dismissViewController(true);
}

// The people by name.
class PeoplePickerController::ListScreen : public ui::ViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
 public:
  explicit ListScreen(PeoplePickerController* picker) : picker_(picker) { setTitle("所有联系人"); }

  void viewDidLoad() override {
    table_ = fillingTable(*view());
    table_->setDataSource(sharedAs<ListScreen>());
    table_->setDelegate(sharedAs<ListScreen>());
    // Copied to a local so that the button's closure captures the picker pointer and not this
    // screen, which holds the button through its navigation item.
    PeoplePickerController* picker = picker_;
    navigationItem()->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(kCancelTitle, [picker] { picker->cancel(); }));
    // The answer may arrive after the screen has gone; the weak pointer lets the callback notice
    // that and do nothing, without keeping the screen alive.
    std::weak_ptr<ListScreen> weak = sharedAs<ListScreen>();
    AddressBook::requestAccess([weak](bool granted) {
      auto self = weak.lock();
      if (!self) return;
      if (granted) {
        // The people must be in place before the reload, because the row count is read from
        // people_.
        self->people_ = AddressBook::allPeople();
        self->table_->reloadData();
        return;
      }
      // Without access the table stays empty, and this notice, added after it, lies on top.
      auto notice =
          std::make_shared<ui::Label>(ui::Rect{0, 150, self->view()->bounds().width(), 30});
      notice->setText(kNoAccessText);
      notice->setTextAlignment(ui::TextAlignment::Center);
      notice->setTextColor(ui::Color::grayColor());
      self->view()->addSubview(notice);
    });
  }

  int numberOfRowsInSection(ui::TableView&, int) override {
    return static_cast<int>(people_.size());
  }
  ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table,
                                             const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCell("person");
    if (!cell)
      cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "person");
    // Set on every pass, since a reused cell still carries the name of the row it showed before.
    cell->textLabel()->setText(people_[path.row].compositeName());
    return cell;
  }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < static_cast<int>(people_.size())) picker_->selectPerson(people_[path.row]);
  }

 private:
  PeoplePickerController* picker_;  // the picker owns its screens
  std::shared_ptr<ui::TableView> table_;
  std::vector<Person> people_;
};

// One person's phone numbers, then e-mail addresses.
class PeoplePickerController::PersonScreen : public ui::ViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
 public:
  PersonScreen(PeoplePickerController* picker, Person person)
      : picker_(picker), person_(std::move(person)) {
    setTitle(person_.compositeName());
  }

  void viewDidLoad() override {
    auto table = fillingTable(*view());
    table->setDataSource(sharedAs<PersonScreen>());
    table->setDelegate(sharedAs<PersonScreen>());
  }

  // Both sections exist even when one has no rows, so section 0 means phones and section 1 e-mails
  // throughout this class.
  int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  int numberOfRowsInSection(ui::TableView&, int section) override {
    return static_cast<int>(section == 0 ? person_.phones.size() : person_.emails.size());
  }
  ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table,
                                             const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCell("value");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value2, "value");
    const bool phone = path.section == 0;
    const auto& entry = phone ? person_.phones[path.row] : person_.emails[path.row];
    cell->textLabel()->setText(
        labelText(entry.label, phone ? PersonProperty::Phone : PersonProperty::Email));
    cell->detailTextLabel()->setText(entry.value);
    return cell;
  }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    table.deselectRowAtIndexPath(path, true);
    // The row is passed on as the identifier, so it counts from 0 within its own section: a tap on
    // the second e-mail address reports Email and 1, however many phones are listed above.
    picker_->selectProperty(
        person_, path.section == 0 ? PersonProperty::Phone : PersonProperty::Email, path.row);
  }

 private:
  PeoplePickerController* picker_;
  Person person_;
};

PeoplePickerController::PeoplePickerController() {
  // The list gets a plain pointer because the picker owns it; a shared one would form a cycle and
  // neither would be freed.
  setViewControllers({std::make_shared<ListScreen>(this)}, false);
}

void PeoplePickerController::selectPerson(const Person& person) {
  // The delegate may drop the last outside reference to the picker during its call; this one keeps
  // it alive until the function returns.
  auto keep = sharedAs<PeoplePickerController>();
  auto d = delegate();
  // A delegate that returns false keeps the list showing; with no delegate the person's screen is
  // pushed.
  if (d && !d->shouldContinueAfterSelectingPerson(*this, person)) return;
  pushViewController(std::make_shared<PersonScreen>(this, person), true);
}

void PeoplePickerController::selectProperty(const Person& person, PersonProperty property,
                                            int identifier) {
  auto keep = sharedAs<PeoplePickerController>();
  auto d = delegate();
  if (!d) return;
  // Exactly one of the two callbacks runs: system version 7 gets the second, 8 the first. Neither
  // branch closes the picker, which is left to the delegate.
  if (ui::Device::current().systemMajorVersion() >= 8)
    d->didSelectPersonProperty(*this, person, property, identifier);
  else
    d->shouldContinueAfterSelectingPersonProperty(*this, person, property, identifier);
}

// Goes back one step: from a person's screen to the list, and from the list, the only screen left,
// out through cancel() so that the delegate hears of it. True reports the gesture as handled.
bool PeoplePickerController::accessibilityPerformEscape() {
  if (viewControllers().size() > 1)
    popViewControllerAnimated(true);
  else
    cancel();
  return true;
}

void PeoplePickerController::cancel() {
  // Held because dismissing, here or in the delegate, may release the picker while this call is
  // still running.
  auto keep = sharedAs<PeoplePickerController>();
  if (auto d = delegate())
    d->peoplePickerDidCancel(*this);
  else
    dismissViewController(true);
}

}  // namespace platform::device
