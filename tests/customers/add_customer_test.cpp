// Adding a prospective customer by hand and from the address book, against
// agentsim, as a signed-in agent does it from the customer book.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>

#include "customers/customer_fixture.h"
#include "customers/revision_add_customer_controller.h"
#include "customers/revision_address_list_controller.h"
#include "customers/revision_my_customer_controller.h"
#include "kit/popover_list_panel.h"
#include "kit/qrn_button.h"
#include "platform/device/address_book.h"
#include "platform/foundation/civil_time.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/render/host_input.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/text_layout.h"
#include "service/data/data_base_shared_instance.h"
#include "support/failed_answers.h"
#include "support/log_sink_guard.h"
#include "support/text_geometry.h"

namespace customertest {
namespace {

class AddCustomerTest : public CustomerScreenTest {
 protected:
  void SetUp() override {
    CustomerScreenTest::SetUp();
    platform::device::AddressBook::reset();
    book = openBook();
    ASSERT_TRUE(book);
    ASSERT_TRUE(driver.tap(book->RmObj()->viewWithTag(2)));
    waitForAnswers();
    ASSERT_EQ(book->NCustomerT()->listDataArr.size(), 15u);
    storedPhone = book->NCustomerT()->listDataArr.front()->phone.value_or("");
    ASSERT_EQ(storedPhone.size(), 11u);
    // The first contact has a stored prospect's phone, written with dashes.
    writeContacts("BEGIN:VCARD\nVERSION:3.0\nN:解;小东;;;\nTEL:" + storedPhone.substr(0, 3) + "-" +
                  storedPhone.substr(3, 4) + " " + storedPhone.substr(7) +
                  "\nEND:VCARD\n"
                  "BEGIN:VCARD\nVERSION:3.0\nN:曾;小贤;;;\nTEL;TYPE=HOME:010-1234 5678\n"
                  "TEL;TYPE=CELL:139-1111 2222\nBDAY:1990-02-14\nEND:VCARD\n"
                  "BEGIN:VCARD\nVERSION:3.0\nN:;;;;\nTEL:13000000000\nEND:VCARD\n");
    auto add = book->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(add && driver.tap(add->customView()));
    driver.settle();
    form = std::dynamic_pointer_cast<Revision_AddCustomerController>(topOfStack());
    ASSERT_TRUE(form);
  }
  void TearDown() override {
    platform::device::AddressBook::reset();
    CustomerScreenTest::TearDown();
  }
  static void writeContacts(const std::string& text) {
    std::ofstream(platform::device::AddressBook::contactsFile(), std::ios::binary) << text;
  }
  std::shared_ptr<Revision_AddressListController> openImport() {
    EXPECT_TRUE(driver.tap(form->mailListBut()));
    driver.settle();
    auto list = std::dynamic_pointer_cast<Revision_AddressListController>(topOfStack());
    // The book is read off the main thread: the list fills when it is.
    if (list) waitFor([&] { return list->contactsAnswered(); });
    driver.settle();
    return list;
  }
  std::shared_ptr<QRN_Button> importButton(
      const std::shared_ptr<Revision_AddressListController>& list, int section) {
    auto cell = list->myTable()->cellForRowAtIndexPath({section, 0});
    return cell ? std::dynamic_pointer_cast<QRN_Button>(
                      cell->viewWithTag(Revision_AddressListController::kButtonTag))
                : nullptr;
  }
  void confirm() {
    ASSERT_TRUE(driver.tap(form->confirmBut()));
    waitForAnswers();
  }
  std::string fieldText(int row) {
    auto cell =
        std::dynamic_pointer_cast<CommonCell>(form->myTable()->cellForRowAtIndexPath({0, row}));
    return cell ? cell->rightField()->text() : std::string("(no cell)");
  }

  std::shared_ptr<Revision_MyCustomerController> book;
  std::shared_ptr<Revision_AddCustomerController> form;
  std::string storedPhone;
};

// Adding changes agentsim's prospects: a suite (and an agentsim) of its own.
class AddingAProspectTest : public AddCustomerTest {};

TEST_F(AddingAProspectTest, AContactFromTheAddressBookBecomesAProspect) {
  EXPECT_EQ(form->title(), "新增客户");
  EXPECT_TRUE(form->mailListBut()->superview());
  confirm();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写姓名"});
  dismissAlerts();

  auto list = openImport();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "通讯录导入");
  EXPECT_FALSE(form->mailListBut()->superview()) << "the button shows only over the form";
  // The contact without a name is not listed.
  EXPECT_EQ(list->indexArr(), (std::vector<std::string>{"X", "Z"}));
  auto taken = importButton(list, 0);
  ASSERT_TRUE(taken);
  EXPECT_FALSE(taken->isEnabled());
  EXPECT_EQ(taken->currentTitle(), "已添加");
  EXPECT_NE(taken->currentBackgroundImage(),
            taken->backgroundImageForState(platform::ui::kControlStateNormal))
      << "no faded orange picture behind 已添加";
  // Greyed or not, each reads at 3:1 and more: "已添加" on its white row and
  // the section letters on their grey header.
  EXPECT_GE(platform::render::contrastRatio(taken->currentTitleColor(),
                                            platform::ui::Color::whiteColor()),
            3.0);
  for (const char* letter : {"X", "Z"}) {
    auto header = std::dynamic_pointer_cast<platform::ui::Label>(driver.findByText(letter));
    ASSERT_TRUE(header && header->superview()) << letter;
    EXPECT_GE(platform::render::contrastRatio(header->textColor(),
                                              header->superview()->backgroundColor()),
              3.0)
        << letter;
  }
  auto other = importButton(list, 1);
  ASSERT_TRUE(other && other->isEnabled());
  platform::render::writeScreenSnapshot(testing::TempDir() + "address_book_import.png");
  ASSERT_TRUE(driver.tap(other));
  driver.settle();
  ASSERT_EQ(topOfStack(), form);
  EXPECT_EQ(fieldText(0), "曾小贤");
  EXPECT_EQ(fieldText(2), "13911112222");
  EXPECT_EQ(fieldText(7), "1990-02-14");
  confirm();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请选择性别"});
  dismissAlerts();

  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 1})));
  driver.settle();
  ASSERT_TRUE(driver.tapText("女")) << driver.dump();
  driver.settle();
  EXPECT_EQ(fieldText(1), "女");
  platform::render::writeScreenSnapshot(testing::TempDir() + "add_customer_form.png");
  confirm();
  ASSERT_EQ(topOfStack(), book);
  const auto bodies = receivedBodies("5077");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("gender", ""), "F");
  EXPECT_EQ(bodies[0].value("certiType", "?"), "");
  EXPECT_EQ(bodies[0].value("insertId", ""), "1024");
  EXPECT_EQ(bodies[0].value("mobileTel", ""), "13911112222");
  const auto& z = book->NCustomerT()->listDataDic.at("Z");
  EXPECT_TRUE(std::any_of(z.begin(), z.end(), [](const auto& r) { return r->name == "曾小贤"; }));
  auto cached = DataBaseSharedInstance::sharedInstance().getContentDataBaseIndex(
      DataBaseSharedInstance::kProspectiveCustomers);
  EXPECT_EQ(cached.size(), 16u);
  ASSERT_TRUE(driver.tap(book->refreshBut()));
  waitForAnswers();
  EXPECT_EQ(book->NCustomerT()->listDataArr.size(), 16u);
}

// An 18-character number with its check character worked out.
std::string withCheckCharacter(const std::string& first17) {
  static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (first17[i] - '0') * weights[i];
  return first17 + "10X98765432"[sum % 11];
}

// Checking an ID number saves a prospect at the end: a suite of its own.
class CheckingAnIdNumberTest : public AddCustomerTest {
 protected:
  std::shared_ptr<platform::ui::TextField> idField() {
    auto cell =
        std::dynamic_pointer_cast<CommonCell>(form->myTable()->cellForRowAtIndexPath({0, 6}));
    return cell ? cell->rightField() : nullptr;
  }
  bool typeId(const std::string& number) {
    auto field = idField();
    if (!field) return false;
    field->setText("");
    const bool typed = driver.typeInto(field, number) && driver.pressReturn();
    driver.settle();
    return typed;
  }
};

// A resident ID number is checked where it is typed and again before the
// prospect is saved: a wrong check character, a wrong length, a birth date
// after today and a birthday that is not the number's are each said at once
// ("证件号码有误", "出生日期与证件号码不符") and nothing goes to the server;
// the birthday wheel reaches no day after today; a sound number with its
// own birthday is saved.
TEST_F(CheckingAnIdNumberTest, AWrongIdNumberIsSaidWhereItIsTypedAndNeverSaved) {
  auto list = openImport();
  ASSERT_TRUE(list);
  ASSERT_TRUE(driver.tap(importButton(list, 1)));  // 曾小贤, born 1990-02-14
  driver.settle();
  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 1})));
  driver.settle();
  ASSERT_TRUE(driver.tapText("女"));
  driver.settle();
  ASSERT_EQ(fieldText(7), "1990-02-14");

  const struct {
    const char* name;
    std::string number;
    const char* said;
  } cases[] = {
      {"wrong check character", "310101199003151246", "证件号码有误"},
      {"one digit short", "31010119900315124", "证件号码有误"},
      {"no such day", withCheckCharacter("31010119900230124"), "证件号码有误"},
      {"born after today", withCheckCharacter("31010120990315124"), "证件号码有误"},
      {"another birthday", "310101199003151249", "出生日期与证件号码不符"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(typeId(c.number));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.said}) << "said where it is typed";
    dismissAlerts();
    confirm();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.said}) << "said before saving";
    dismissAlerts();
    EXPECT_EQ(topOfStack(), form);
    EXPECT_TRUE(receivedBodies("5077").empty());
  }

  // The wheel turned to a year ahead stops at today.
  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 7})));
  driver.settle();
  auto wheel = form->QRD_dayPicker();
  ASSERT_TRUE(wheel);
  const auto today = platform::civilTimeFromSeconds(platform::RunLoop::main().now(), "");
  wheel->turnWheel(platform::ui::DatePickerWheel::Year, today.year + 3);
  driver.settle();
  char todayText[16];
  std::snprintf(todayText, sizeof todayText, "%04d-%02d-%02d", today.year, today.month, today.day);
  EXPECT_LE(fieldText(7), std::string(todayText));
  EXPECT_FALSE(fieldText(7).empty());
  dismissAlerts();

  // The number's own birthday: saved, with the number.
  form->QRDatepickerDidSelected("1990-03-15");
  driver.settle();
  EXPECT_TRUE(alertMessages().empty());
  wheel->QRDatepicker_Hidden();
  confirm();
  ASSERT_EQ(topOfStack(), book);
  const auto bodies = receivedBodies("5077");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("certiCode", ""), "310101199003151249");
  EXPECT_EQ(bodies[0].value("birthday", ""), "1990-03-15");
}

// Typing the rows by hand saves a prospect at the end: a suite of its own.
class TypedRowsTest : public CheckingAnIdNumberTest {
 protected:
  std::shared_ptr<CommonCell> cellAt(int row) {
    return std::dynamic_pointer_cast<CommonCell>(form->myTable()->cellForRowAtIndexPath({0, row}));
  }
  bool typeRow(int row, const std::string& text) {
    auto cell = cellAt(row);
    if (!cell) return false;
    cell->rightField()->setText("");
    const bool typed = driver.typeInto(cell->rightField(), text) && driver.pressReturn();
    driver.settle();
    return typed;
  }
};

// The ID number knows the rest: typed whole, it fills 性别 and 生日 (the
// agent can still change them), it keeps to 18 characters clear of its
// caption; the wheel turned away from the number's day says nothing on each
// turn and the form says it once, at 确认. A name of blanks, a mobile that
// is none and an e-mail that is none are said where they are typed and at
// 确认, and never sent; what is sent is what the rows show.
TEST_F(TypedRowsTest, TheIdNumberFillsGenderAndBirthdayAndEachRowKeepsItsRule) {
  // The rules of the rows, each said as the row is left and again at 确认.
  const struct {
    int row;
    std::string text;
    const char* said;
  } wrong[] = {
      {0, "   ", "请填写姓名"},  // blanks alone are no name
      {0, "😀", "姓名只能由文字组成"},
      {2, "abc😀", "手机号码格式不正确"},
      {4, "not-an-email", "邮箱格式不正确"},
  };
  ASSERT_TRUE(typeRow(0, "林晓雨"));
  ASSERT_TRUE(typeRow(2, "13677778888"));
  for (const auto& c : wrong) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(typeRow(c.row, c.text));
    if (std::string(c.said) != "请填写姓名")
      EXPECT_EQ(alertMessages(), std::vector<std::string>{c.said}) << "said where it is typed";
    dismissAlerts();
    ASSERT_TRUE(typeId("310101199003151249"));
    dismissAlerts();
    confirm();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.said});
    dismissAlerts();
    EXPECT_EQ(topOfStack(), form);
    ASSERT_TRUE(typeRow(c.row, c.row == 0   ? "林晓雨"
                               : c.row == 2 ? "13677778888"
                                            : "lin@example.cn"));
    dismissAlerts();
  }
  EXPECT_TRUE(receivedBodies("5077").empty());

  // A pasted 36 characters keep to the number's 18, clear of the caption.
  ASSERT_TRUE(typeId("310101199003151249310101199003151249"));
  EXPECT_EQ(fieldText(6), "310101199003151249");
  auto idCell = cellAt(6);
  ASSERT_TRUE(idCell);
  const auto idField = idCell->rightField();
  EXPECT_GE(idField->frame().minX(), idCell->descL()->frame().maxX());
  EXPECT_LE(platform::ui::measureText(idField->text(), idField->font()).width,
            idField->frame().width())
      << "the number runs into its caption";
  // Filled from the number: 女, born 1990-03-15.
  EXPECT_EQ(fieldText(1), "女");
  EXPECT_EQ(fieldText(7), "1990-03-15");
  EXPECT_EQ(form->tableUpDic().at("gender"), "F");
  EXPECT_TRUE(alertMessages().empty());

  // The wheel turned back nine years: no word on a turn, one at 确认.
  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 7})));
  driver.settle();
  auto wheel = form->QRD_dayPicker();
  ASSERT_TRUE(wheel);
  for (int year = 1989; year >= 1981; --year) {
    wheel->turnWheel(platform::ui::DatePickerWheel::Year, year);
    driver.settle();
  }
  EXPECT_EQ(fieldText(7).substr(0, 4), "1981");
  EXPECT_TRUE(alertMessages().empty()) << "a turn of the wheel is no confirmation";
  wheel->QRDatepicker_Hidden();
  driver.settle();
  confirm();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"出生日期与证件号码不符"});
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5077").empty());

  // The agent's own change stands: 男 chosen, the number's day wheeled back.
  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 1})));
  driver.settle();
  ASSERT_TRUE(driver.tapText("男"));
  driver.settle();
  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 7})));
  driver.settle();
  form->QRDatepickerDidSelected("1990-03-15");
  wheel->QRDatepicker_Hidden();
  driver.settle();
  ASSERT_TRUE(typeRow(0, " 林晓雨 "));
  ASSERT_TRUE(typeRow(2, "136 7777 8888"));
  confirm();
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());
  ASSERT_EQ(topOfStack(), book);
  const auto bodies = receivedBodies("5077");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("realName", ""), "林晓雨");
  EXPECT_EQ(bodies[0].value("mobileTel", ""), "13677778888");
  EXPECT_EQ(bodies[0].value("gender", ""), "M");
  EXPECT_EQ(bodies[0].value("birthday", ""), "1990-03-15");
  EXPECT_EQ(bodies[0].value("certiCode", ""), "310101199003151249");
}

TEST_F(AddCustomerTest, ARefusedOrLostAddSaysWhyKeepsTheEntriesAndTheImportStoresNothing) {
  auto list = openImport();
  ASSERT_TRUE(list);
  ASSERT_TRUE(driver.tap(importButton(list, 1)));
  driver.settle();
  // Opened again, the same contact offers "导入" again.
  list = openImport();
  ASSERT_TRUE(list);
  ASSERT_TRUE(importButton(list, 1)->isEnabled());
  stack()->popViewControllerAnimated(false);
  driver.settle();

  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 1})));
  driver.settle();
  ASSERT_TRUE(driver.tapText("男"));
  driver.settle();
  for (const testsupport::FailedAnswer& row :
       {testsupport::FailedAnswer{
            "", {{"fault", "refuse"}, {"message", "客户已存在"}}, "客户已存在"},
        testsupport::FailedAnswer{"", {{"fault", "drop"}}, "网络异常"},
        testsupport::FailedAnswer{"", {{"fault", "garbage"}}, "服务器返回的数据无法读取"}}) {
    SCOPED_TRACE(row.reason);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, "5077")));
    confirm();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{row.reason});
    dismissAlerts();
    EXPECT_EQ(topOfStack(), form);
    EXPECT_EQ(form->tableUpDic().at("realName"), "曾小贤");
    EXPECT_EQ(form->tableUpDic().at("gender"), "M");
  }
}

// A value longer than its row, such as a long address, keeps clear of its
// caption ("地址") rather than running up against it; so does every row's.
// The birthday's picker reads the calendar: the form asks for it as it
// opens, so the tap that brings the picker does not load the library.
TEST_F(AddCustomerTest, TheFormAsksForTheCalendarAsItOpens) {
  EXPECT_TRUE(platform::calendarPrepared());
}

TEST_F(AddCustomerTest, ALongValueKeepsClearOfItsCaption) {
  auto address =
      std::dynamic_pointer_cast<CommonCell>(form->myTable()->cellForRowAtIndexPath({0, 3}));
  ASSERT_TRUE(address);
  ASSERT_EQ(address->descL()->text(), "地址");
  ASSERT_TRUE(
      driver.typeInto(address->rightField(), "上海市浦东新区张江高科技园区碧波路690号3号楼1201室"));
  address->rightField()->resignFirstResponder();
  driver.settle();
  for (int row = 0; row < form->myTable()->numberOfRowsInSection(0); ++row) {
    auto cell =
        std::dynamic_pointer_cast<CommonCell>(form->myTable()->cellForRowAtIndexPath({0, row}));
    if (!cell || !cell->descL()) continue;
    SCOPED_TRACE(cell->descL()->text());
    const auto& field = *cell->rightField();
    const double textStarts =
        screentest::frameIn(field, *cell).minX() + field.textRectForBounds(field.bounds()).minX();
    const double captionEnds =
        screentest::frameIn(*cell->descL(), *cell).minX() +
        platform::ui::measureText(cell->descL()->text(), cell->descL()->font()).width;
    EXPECT_GE(textStarts - captionEnds, 8);
  }
}

// The certificate panel's seven kinds do not fit: the row after the last
// whole one shows in part, a sign that the list goes on.
TEST_F(AddCustomerTest, AChoiceListLongerThanItsPanelShowsThereIsMore) {
  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 5})));
  driver.settle();
  const auto found = driver.findAll([](const platform::ui::View& view) {
    return dynamic_cast<const PopoverListPanel*>(&view) != nullptr;
  });
  ASSERT_FALSE(found.empty()) << driver.dump();
  auto panel = std::dynamic_pointer_cast<PopoverListPanel>(found.front());
  auto list = panel->listView();
  ASSERT_EQ(list->numberOfRowsInSection(0), 7);
  // The last row in sight shows between a quarter and three quarters of
  // itself: plainly cut, not a whole row with its foot trimmed.
  const double partShown = screentest::partOfCutRowShown(*list);
  EXPECT_GT(partShown, 0.25) << "nothing shows there is more";
  EXPECT_LT(partShown, 0.75) << "nothing shows there is more";
  panel->dismiss();
  driver.settle();
}

TEST_F(AddCustomerTest, TabGoesDownTheTypedRowsAndAPasteKeepsToOneLine) {
  auto fieldOf = [&](int row) {
    auto cell =
        std::dynamic_pointer_cast<CommonCell>(form->myTable()->cellForRowAtIndexPath({0, row}));
    return cell ? cell->rightField() : nullptr;
  };
  // Gender, certificate type and birthday are chosen, not typed: Tab passes
  // them over. Tab comes from real keys, where no keys come up on the screen
  // (as in the desktop window).
  struct RealKeys {
    RealKeys() { platform::ui::Keyboard::shared().setHardwareKeyboard(true); }
    ~RealKeys() { platform::ui::Keyboard::shared().setHardwareKeyboard(false); }
  } realKeys;
  platform::render::HostInput desktop;
  for (int row : {0, 2, 3, 4, 6, 0}) {
    desktop.key(platform::render::HostKey::Tab);
    driver.settle();
    auto field = fieldOf(row);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isEditing()) << "row " << row;
  }
  desktop.key(platform::render::HostKey::Tab, {.shift = true});
  driver.settle();
  ASSERT_TRUE(fieldOf(6)->isEditing());
  platform::ui::Pasteboard::general().setString("110105198503152321\n");
  desktop.key(platform::render::HostKey::V, {.control = true});
  EXPECT_EQ(fieldText(6), "110105198503152321") << "the line break stays behind";
}

TEST_F(AddCustomerTest, TheHeaderLetterHidesTheRowScrollingUnderIt) {
  auto list = openImport();
  ASSERT_TRUE(list);
  auto table = list->myTable();
  // Half the first row under its section's header, kept at the top.
  table->setContentOffset({0, Revision_AddressListController::kHeaderHeight +
                                  Revision_AddressListController::kRowHeight / 2});
  platform::ui::Application::shared().layoutIfNeeded();
  auto header = table->headerViewForSection(0);
  ASSERT_TRUE(header);
  auto button = importButton(list, 0);
  ASSERT_TRUE(button);
  const auto overHeader = header->convertRect(header->bounds(), nullptr);
  const auto underButton = button->convertRect(button->bounds(), nullptr);
  const auto both = overHeader.intersection(underButton)
                        .intersection(table->convertRect(table->bounds(), nullptr));
  ASSERT_GT(both.height(), 10) << "the 导入 button lies under the header";
  // Where the two meet, the header alone shows: one colour, nothing of the
  // button's picture or text through it.
  auto screen = platform::render::snapshotScreen();
  const double scale = screen->pixelWidth() / screen->size().width;
  const auto first = screen->pixelAt(int(both.minX() * scale) + 1, int(both.minY() * scale) + 1);
  int differing = 0;
  for (int y = int(both.minY() * scale) + 1; y < int(both.maxY() * scale) - 1; ++y)
    for (int x = int(both.minX() * scale) + 1; x < int(both.maxX() * scale) - 1; ++x)
      if (screen->pixelAt(x, y) != first) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(AddCustomerTest, RefusedAccessShowsAnEmptyList) {
  platform::Settings::shared().set("addressBookAccess", "denied");
  auto list = openImport();
  ASSERT_TRUE(list);
  // The refusal has come (the book holds contacts the list would show).
  ASSERT_TRUE(list->contactsAnswered());
  EXPECT_EQ(platform::device::AddressBook::authorizationStatus(),
            platform::device::AddressBookAuthorization::Denied);
  EXPECT_TRUE(list->indexArr().empty());
  EXPECT_EQ(list->myTable()->numberOfSections(), 0);
  EXPECT_TRUE(driver.alerts().empty());
  EXPECT_TRUE(driver.findByText(Revision_AddressListController::kNoAccessText)) << "said why";
}

// A book with no contact to import leaves no blank screen: a FIFO or an
// unreadable entry in the book's place, a book past its bound (a 2-GB file,
// logged), an empty one or one of nameless cards each say why.
TEST_F(AddCustomerTest, AnImportWithNoContactSaysWhy) {
  const auto file = platform::device::AddressBook::contactsFile();
  const struct {
    const char* name;
    std::function<void()> plant;
    const char* said;
    const char* logged;  // a line of the log holds it
  } rows[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       Revision_AddressListController::kUnreadableText, "(a FIFO)"},
      {"folder", [&] { std::filesystem::create_directory(file); },
       Revision_AddressListController::kUnreadableText, "(a folder)"},
      {"two gigabytes",
       [&] {
         std::ofstream(file, std::ios::binary) << "";
         std::filesystem::resize_file(file, uint64_t{2} << 30);
       },
       Revision_AddressListController::kTooLargeText, "only its beginning is read"},
      {"empty", [&] { writeContacts(""); }, Revision_AddressListController::kNoContactsText, ""},
      {"nameless cards",
       [&] { writeContacts("BEGIN:VCARD\nN:;;;;\nTEL:13000000000\nEND:VCARD\n"); },
       Revision_AddressListController::kNoContactsText, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(file);
    row.plant();
    std::vector<std::string> lines;
    std::mutex linesMutex;
    testsupport::LogSinkGuard sink([&](const std::string& line) {
      std::lock_guard lock(linesMutex);
      lines.push_back(line);
    });
    auto list = openImport();
    sink.end();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->contactsAnswered());
    EXPECT_EQ(list->myTable()->numberOfSections(), 0);
    auto said = driver.findByText(row.said);
    EXPECT_TRUE(said && !said->isHidden()) << "no word of why";
    if (*row.logged) {
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& line) {
                                return line.find(file.string()) != std::string::npos &&
                                       line.find(row.logged) != std::string::npos;
                              }),
                1);
    }
    stack()->popViewControllerAnimated(false);
    driver.settle();
    ASSERT_EQ(topOfStack(), form);
  }
  std::filesystem::remove_all(file);
}

}  // namespace
}  // namespace customertest
