/*
 * Shows the device's contacts in lettered sections and hands a picked one to a delegate. Each
 * appearance starts a read whose answer arrives in contactsRead, which groups the contacts and
 * then either fills the table or shows a message. dataDic_ and indexArr_ are the shared state:
 * indexArr_ gives a section its letter, and the letter finds the section's rows in dataDic_. A tap
 * on a row's button runs toLead and then completeNewInfo, which calls the delegate and leaves the
 * screen. The stored customers serve only to disable the button of a contact that is already among
 * them.
 */
#include "customers/revision_address_list_controller.h"

#include "customers/revision_my_customer_controller.h"
#include "customers/sort_group.h"
#include "kit/color_process.h"
#include "kit/father_cell.h"
#include "kit/qrn_button.h"
#include "kit/weak_action.h"
#include "platform/ui/font.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

void Revision_AddressListController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("通讯录导入");
  const auto screen = platform::ui::Screen::main().bounds();
  myTable_ = std::make_shared<TableView>(Rect(0, 0, screen.width(), screen.height() - 64));
  myTable_->setShowsVerticalScrollIndicator(false);
  myTable_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  myTable_->setSectionIndexColor(Color_Process::colorWithHexString("#555555"));
  // The controller owns the table, so the table gets weak pointers back; strong ones would form a
  // cycle and keep both alive.
  auto self = sharedAs<Revision_AddressListController>();
  myTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  myTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  // A contact is imported by its own button; the row itself does nothing.
  myTable_->setAllowsSelection(false);
  myTable_->setOutletName("myTable");
  view()->addSubview(myTable_);
}

void Revision_AddressListController::viewDidAppear(bool animated) {
  UINavigationExtends::viewDidAppear(animated);
  // The platform answers the access question on the run loop; the list
  // fills then, and the screen never waits for it.
  std::weak_ptr<Revision_AddressListController> weak = sharedAs<Revision_AddressListController>();
  // Reset before the request goes out, because contactsRead sets it to true; resetting afterwards
  // could wipe out an answer.
  contactsAnswered_ = false;
  QRN_AddressBook::readAllPeoples(
      [weak](QRN_AddressBook::Contacts contacts, QRN_AddressBook::Reading reading) {
        // The screen may be gone when the answer comes; lock() then gives null and the contacts
        // are dropped.
        if (auto self = weak.lock()) self->contactsRead(std::move(contacts), reading);
      });
}

// Picks the sentence for an empty screen. kMissing and kRead share the general text, and the
// return after the switch also covers a value that has no case, so the result is never null.
const char* Revision_AddressListController::noContactsText(QRN_AddressBook::Reading reading) {
  switch (reading) {
    case QRN_AddressBook::Reading::kNoAccess:
      return kNoAccessText;
    case QRN_AddressBook::Reading::kRefused:
      return kUnreadableText;
    case QRN_AddressBook::Reading::kCut:
      return kTooLargeText;
    case QRN_AddressBook::Reading::kMissing:
    case QRN_AddressBook::Reading::kRead:
      break;
  }
  return kNoContactsText;
}

// Takes the answer to the read begun in viewDidAppear. The reading matters only when grouping
// leaves nothing; once there is a section to show, the list appears whatever the reading was.
void Revision_AddressListController::contactsRead(QRN_AddressBook::Contacts contacts,
                                                  QRN_AddressBook::Reading reading) {
  contactsAnswered_ = true;
  Sort_Group<QRN_AddressBook> group;
  group.setIndexesArr(Revision_MyCustomerController::fixedIndexArr());
  // Both inputs are set before the results are taken below. The contacts are moved here, so the
  // parameter must not be read after this line.
  group.setOriginalArr(std::move(contacts));
  auto sections = group.allGroupMembers();
  auto letters = group.totalGroup();
  // letters is tested before it is dereferenced. Letters and sections must both hold something,
  // since a row can be reached only through its letter.
  if (!letters || letters->empty() || sections.empty()) {
    // No contact to import: the screen says why, never stays blank.
    emptyLabel()->setText(noContactsText(reading));
    showEmptyLabel(true);
    return;
  }
  showEmptyLabel(false);
  // Both members are replaced before reloadData, because the table's questions are answered from
  // the two together.
  dataDic_ = std::move(sections);
  indexArr_ = std::move(*letters);
  myTable_->reloadData();
}

// Finds a contact in two steps, section to letter and letter to rows. With indexArr_ {"A", "C"},
// section 1, row 0 is the first contact under "C". A section or row out of range, or a letter
// without an entry, gives null, so callers must check the result.
std::shared_ptr<QRN_AddressBook> Revision_AddressListController::contactAt(
    const IndexPath& path) const {
  if (path.section < 0 || path.section >= static_cast<int>(indexArr_.size())) return nullptr;
  auto it = dataDic_.find(indexArr_[path.section]);
  if (it == dataDic_.end() || path.row < 0 || path.row >= static_cast<int>(it->second.size()))
    return nullptr;
  return it->second[path.row];
}

// Strips the separators from the contact's side only and compares the result with each stored
// phone as it stands: "138-0000 0000" is looked up as "13800000000". A missing or empty phone
// counts as not stored.
bool Revision_AddressListController::isExist(const std::optional<std::string>& phone) const {
  if (!phone || phone->empty()) return false;
  std::string wanted;
  for (char c : *phone)
    if (c != '-' && c != ' ') wanted += c;
  // A phone made up of separators alone, such as "--", would leave wanted empty, and that could
  // equal an empty stored phone.
  if (wanted.empty()) wanted = *phone;
  for (const auto& customer : allProCustomers_) {
    // A stored customer without a phone never matches, as an empty optional is unequal to any
    // string.
    if (customer && customer->phone == wanted) return true;
  }
  return false;
}

int Revision_AddressListController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(dataDic_.size());
}

// Also called by cellForRowAtIndexPath to find a section's last row, so it has to agree with the
// lookup in contactAt.
int Revision_AddressListController::numberOfRowsInSection(TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(indexArr_.size())) return 0;
  auto it = dataDic_.find(indexArr_[section]);
  return it == dataDic_.end() ? 0 : static_cast<int>(it->second.size());
}

std::optional<double> Revision_AddressListController::heightForRowAtIndexPath(TableView&,
                                                                              const IndexPath&) {
  return kRowHeight;
}

std::optional<double> Revision_AddressListController::heightForHeaderInSection(TableView&, int) {
  return kHeaderHeight;
}

// The titles are the section letters in section order, so the letter at position n belongs to
// section n.
std::vector<std::string> Revision_AddressListController::sectionIndexTitlesForTableView(
    TableView&) {
  return indexArr_;
}

// Builds a new header on each call. The white value below works out to 1 - 0.075 = 0.925. A
// section out of range still gets a header, with no letter in it.
platform::ui::ViewPtr Revision_AddressListController::viewForHeaderInSection(TableView&,
                                                                             int section) {
  const double width = platform::ui::Screen::main().bounds().width();
  auto header = std::make_shared<platform::ui::View>(Rect(0, 0, width, kHeaderHeight));
  // Opaque: the header stays at the top while its rows scroll under it, and
  // their names and buttons must not show through its letter. The shade is
  // the light grey the see-through one gave over the white list.
  header->setBackgroundColor(platform::ui::Color::withWhite(1 - 0.15 * 0.5));
  auto label = std::make_shared<platform::ui::Label>(Rect(10, 0, 200, kHeaderHeight));
  label->setFont(platform::ui::Font::boldSystemFont(14));
  // The list's grey, dark enough to read at 3:1 and more on the header.
  label->setTextColor(Color_Process::colorWithHexString("#767a70"));
  label->setHighlightedTextColor(platform::ui::Color::whiteColor());
  label->setBackgroundColor(platform::ui::Color::clearColor());
  label->setOpaque(false);
  if (section >= 0 && section < static_cast<int>(indexArr_.size()))
    label->setText(indexArr_[section]);
  header->addSubview(label);
  return header;
}

platform::ui::TableViewCellPtr Revision_AddressListController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  static constexpr const char* kIdentifier = "uw4tewr3tqw";
  auto cell = std::dynamic_pointer_cast<FatherCell>(table.dequeueReusableCell(kIdentifier));
  // Subviews and the tap action are added only to a new cell. A reused one already has them, and
  // adding the action again would make one tap run toLead more than once.
  if (!cell) {
    cell = std::make_shared<FatherCell>(platform::ui::TableViewCellStyle::Default, kIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    auto name = std::make_shared<platform::ui::Label>(Rect(10, 0, 200, kRowHeight));
    name->setBackgroundColor(platform::ui::Color::clearColor());
    name->setFont(platform::ui::Font::systemFont(15));
    name->setTextColor(Color_Process::colorWithHexString("#555555"));
    name->setTag(kNameTag);
    cell->contentView()->addSubview(name);
    const double width = platform::ui::Screen::main().bounds().width();
    auto button =
        std::make_shared<QRN_Button>(Rect(0, 0, 60, 30), platform::ui::ButtonType::Custom);
    // At 60 points wide, the button covers x 230 to 290 on a 320-point screen, which leaves 30
    // points free at the right edge.
    button->setCenter(platform::ui::Point(width - 60, 22));
    button->setTag(kButtonTag);
    button->setBackgroundImage(platform::ui::Image::named("check.png"));
    button->setTitle("导入");
    button->setTitleColor(platform::ui::Color::whiteColor());
    // No picture behind "已添加": a clear one, since none at all would fall
    // back to the normal state's orange picture, faded.
    button->setBackgroundImage(
        platform::ui::Image::draw({1, 1}, 1, [](platform::ui::GraphicsContext&) {}),
        platform::ui::kControlStateDisabled);
    button->setTitle("已添加", platform::ui::kControlStateDisabled);
    // Greyed, yet read at 3:1 and more on the white row.
    button->setTitleColor(Color_Process::colorWithHexString("#808080"),
                          platform::ui::kControlStateDisabled);
    button->addAction(platform::ui::kControlEventTouchUpInside,
                      weakAction(sharedAs<Revision_AddressListController>(),
                                 &Revision_AddressListController::toLead));
    cell->contentView()->addSubview(button);
  }
  // From here on everything depends on the row and is set for new and reused cells alike, so
  // nothing of an earlier contact stays behind.
  auto contact = contactAt(path);
  if (auto name = std::dynamic_pointer_cast<platform::ui::Label>(cell->viewWithTag(kNameTag)))
    name->setText(contact && contact->name ? *contact->name : std::string());
  if (auto button = std::dynamic_pointer_cast<QRN_Button>(cell->viewWithTag(kButtonTag))) {
    // The button carries its path because completeNewInfo has only the button from which to find
    // the contact.
    button->setIndexPath(path);
    // Set in both directions: a reused button may have been disabled by toLead or by a stored
    // contact.
    button->setEnabled(!(contact && isExist(contact->phone)));
  }
  // The flag is false only for the last row of a section that another section follows. With
  // sections of 3 and 2 rows, row 2 of section 0 gets false and row 1 of section 1 gets true.
  const int rows = numberOfRowsInSection(table, path.section);
  const bool lastRow = path.row == rows - 1;
  const bool lastSection = path.section == static_cast<int>(indexArr_.size()) - 1;
  cell->addLineImg(!lastRow || lastSection, static_cast<float>(kRowHeight));
  return cell;
}

void Revision_AddressListController::toLead(platform::ui::Control& sender) {
  auto* button = dynamic_cast<QRN_Button*>(&sender);
  if (!button || !button->isEnabled()) return;
  // Disabled before the hand-over, so a second tap during the closing animation does not report
  // the contact twice.
  button->setEnabled(false);
  completeNewInfo(*button);
}

// Looks the contact up again by the button's path, in the data as it is at the tap. The delegate
// is told before the screen is popped, and the pop takes place even if the contact or the delegate
// is gone.
void Revision_AddressListController::completeNewInfo(QRN_Button& button) {
  auto contact = button.indexPath() ? contactAt(*button.indexPath()) : nullptr;
  if (auto delegate = delegate_.lock(); delegate && contact) delegate->didLeadPressed(contact);
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
