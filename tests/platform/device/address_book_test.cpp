/*
 * Tests the reading of contacts in two layers: parseVCards turns vCard text into Person values,
 * and AddressBook serves the people of a contacts file once access is granted. The parser's tests
 * work on text in memory and cover both vCard dialects, damaged lines, and the limits on time and
 * size. The address book's tests work on static state, namely the access status and the file, so
 * their fixture resets it around each test. The answer to a request for access arrives through the
 * run loop, which has to turn before people can be read.
 */
#include "platform/device/address_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "platform/device/vcard.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform::device {
namespace {

// Three cards in one text: a 3.0 card with CRLF line ends, a 2.1 card with bare LF and encoded
// values, and a card with a folded line and lines that make no sense. What cannot be read is
// dropped without losing its card or the cards around it.
TEST(VCardTest, ReadsTheValuesOfEachCard) {
  const std::string text =
      "BEGIN:VCARD\r\n"
      "VERSION:3.0\r\n"
      "N:张;三;;;\r\n"
      "FN:张三\r\n"
      "ORG:示例公司;销售部\r\n"
      "TEL;TYPE=HOME,VOICE:010-1234-5678\r\n"
      "TEL;TYPE=CELL:138-0013-8000\r\n"
      "item1.TEL;type=WORK:021 5555 0000\r\n"
      "EMAIL;TYPE=INTERNET,HOME:zhang@example.com\r\n"
      "EMAIL;TYPE=INTERNET,WORK:san@example.org\r\n"
      "ADR;TYPE=HOME:;;人民路 1 号;杭州;浙江;310000;中国\r\n"
      "ADR;TYPE=WORK:;;Second St 2;Ningbo;;;\r\n"
      "BDAY:1985-03-08\r\n"
      "NOTE:line one\\nline two\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\n"
      "VERSION:2.1\n"
      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=9D=8E;=E5=9B=9B\n"
      "TEL;CELL;PREF:13900000000\n"
      "BDAY:--0229\n"
      "END:VCARD\n"
      "BEGIN:VCARD\n"
      "FN:Anna\n"
      " Smith\n"
      "EMAIL:anna\\,smith@example.com\n"
      "this line has no colon\n"
      "BDAY:not a date\n"
      "END:VCARD\n";
  const auto people = parseVCards(text);
  ASSERT_EQ(people.size(), 3u);

  const Person& zhang = people[0];
  EXPECT_EQ(zhang.recordId, 1);
  EXPECT_EQ(zhang.lastName, "张");
  EXPECT_EQ(zhang.firstName, "三");
  EXPECT_EQ(zhang.compositeName(), "张三");
  // Of the parts of ORG the first is kept; the department after the semicolon is dropped.
  EXPECT_EQ(zhang.organization, "示例公司");
  // CELL becomes "mobile", VOICE gives no label, and the group prefix "item1." is cut off. The
  // numbers keep their dashes and blanks.
  EXPECT_EQ(zhang.phones, (std::vector<LabeledValue>{{"home", "010-1234-5678"},
                                                     {"mobile", "138-0013-8000"},
                                                     {"work", "021 5555 0000"}}));
  EXPECT_EQ(zhang.emails[1], (LabeledValue{"work", "san@example.org"}));
  ASSERT_EQ(zhang.addresses.size(), 2u);
  EXPECT_EQ(zhang.addresses[0],
            (PostalAddress{"home", "人民路 1 号", "杭州", "浙江", "310000", "中国"}));
  // The parts of ADR count by position, so an empty one stays empty and does not pull the next one
  // forward.
  EXPECT_EQ(zhang.addresses[1].state, "");
  EXPECT_EQ(zhang.birthday, (Birthday{1985, 3, 8}));

  const Person& li = people[1];
  EXPECT_EQ(li.compositeName(), "李四") << "quoted-printable UTF-8";
  EXPECT_EQ(li.phones, (std::vector<LabeledValue>{{"mobile", "13900000000"}})) << "bare 2.1 types";
  EXPECT_EQ(li.birthday, (Birthday{0, 2, 29})) << "a birthday without a year";

  const Person& anna = people[2];
  // Without an N line the whole FN value goes into firstName, unsplit.
  EXPECT_EQ(anna.firstName, "AnnaSmith") << "a folded line continues without its blank";
  EXPECT_EQ(anna.emails[0].value, "anna,smith@example.com");
  EXPECT_FALSE(anna.birthday);
}

// A card of 100,000 quoted-printable soft breaks: each physical line is
// looked at once (joined and upper-cased anew for each, the reading took
// minutes).
TEST(VCardTest, SoftBreaksAreReadInLinearTime) {
  // The "=" at the end of a line joins it to the next and adds no character. Between 张 and 三 lie
  // 100,001 such breaks, yet the value is just 张三.
  std::string text = "BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0=\r\n";
  for (int i = 0; i < 100000; ++i) text += "=\r\n";
  text += "=E4=B8=89\r\nTEL:13800138000\r\nEND:VCARD\r\n";
  const auto start = std::chrono::steady_clock::now();
  const auto people = parseVCards(text);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 3.0);
  ASSERT_EQ(people.size(), 1u);
  EXPECT_EQ(people[0].firstName, "张三");
  // The joined line has to end at the first line without a soft break, or it would swallow the
  // number.
  ASSERT_EQ(people[0].phones.size(), 1u);
}

// A line stops at its bound and a card at its own; the next card is whole.
TEST(VCardTest, LinesAndCardsAreBounded) {
  // "FN:" and the a's already exceed the line's bound by three bytes, so nothing of the folded b
  // lines may be kept.
  std::string text = "BEGIN:VCARD\r\nFN:" + std::string(kMaxVCardLineBytes, 'a');
  for (int i = 0; i < 8; ++i) text += "\r\n " + std::string(1000, 'b');
  text += "\r\n";
  // Each NOTE line takes 1002 bytes with its line end and counts as 1000 here, so the notes alone
  // pass the card's bound before TEL comes.
  for (size_t filled = 0; filled <= kMaxVCardBytes; filled += 1000)
    text += "NOTE:" + std::string(995, 'n') + "\r\n";
  text += "TEL:13800138000\r\nEND:VCARD\r\n";
  text += "BEGIN:VCARD\r\nFN:李四\r\nTEL:13900139000\r\nEND:VCARD\r\n";
  const auto people = parseVCards(text);
  ASSERT_EQ(people.size(), 2u);
  // The bound is on the whole line, so the three bytes of "FN:" are taken off the value.
  EXPECT_EQ(people[0].firstName.size(), kMaxVCardLineBytes - 3);
  EXPECT_TRUE(people[0].phones.empty()) << "past the card's bound";
  EXPECT_EQ(people[1].firstName, "李四");
  ASSERT_EQ(people[1].phones.size(), 1u);
}

TEST(VCardTest, CompositeNamesFollowTheScriptOfTheName) {
  struct Case {
    Person person;
    const char* name;
  };
  // A Latin name puts the first name in front, with a blank between; a lone last name stands
  // without one; the organization steps in when both names are empty.
  Case cases[3];
  cases[0].person.firstName = "Anna";
  cases[0].person.lastName = "Smith";
  cases[0].name = "Anna Smith";
  cases[1].person.lastName = "王";
  cases[1].name = "王";
  cases[2].person.organization = "只有公司";
  cases[2].name = "只有公司";
  for (const auto& c : cases) EXPECT_EQ(c.person.compositeName(), c.name);
  EXPECT_TRUE(parseVCards("").empty());
  EXPECT_TRUE(parseVCards("BEGIN:VCARD\nN:x;y\n").empty()) << "a card that never ends";
}

class AddressBookTest : public ::testing::Test {
 protected:
  void SetUp() override { AddressBook::reset(); }
  void TearDown() override { AddressBook::reset(); }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next read.
  static void writeContacts(const std::string& text) {
    std::ofstream(AddressBook::contactsFile()) << text;
  }
  // The callback writes to a local variable, so the loop has to run before this returns.
  // EXPECT_FALSE asks whether the optional is empty, not whether access was refused. An answer
  // that never comes is returned as nullopt, which equals neither true nor false.
  static std::optional<bool> ask() {
    std::optional<bool> granted;
    AddressBook::requestAccess([&](bool g) { granted = g; });
    EXPECT_FALSE(granted) << "the answer comes on the run loop";
    RunLoop::main().runFor(0);
    return granted;
  }
};

TEST_F(AddressBookTest, ThePeopleComeFromTheContactsFileOnceAccessIsGranted) {
  writeContacts("BEGIN:VCARD\nN:王;五\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nN:赵;六\nEND:VCARD\n");
  EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAuthorization::NotDetermined);
  EXPECT_TRUE(AddressBook::allPeople().empty()) << "not before access was asked for";
  EXPECT_EQ(ask(), true);
  EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAuthorization::Authorized);
  const auto people = AddressBook::allPeople();
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[1].compositeName(), "赵六");

  // Read afresh at every call.
  writeContacts("");
  EXPECT_TRUE(AddressBook::allPeople().empty());
  std::filesystem::remove(AddressBook::contactsFile());
  EXPECT_TRUE(AddressBook::allPeople().empty());

  // Nothing that is not a regular file is read, nor waited on: a FIFO, a
  // device without end. Each is left as it is.
  const auto file = AddressBook::contactsFile();
  // Opening a FIFO to read waits for a writer, and /dev/urandom never reaches an end, so a plain
  // read of either would hang the test.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_TRUE(AddressBook::allPeople().empty());
  EXPECT_TRUE(std::filesystem::is_fifo(file));
  std::filesystem::remove(file);
  std::filesystem::create_symlink("/dev/urandom", file);
  EXPECT_TRUE(AddressBook::allPeople().empty());
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  std::filesystem::remove(file);
}

TEST_F(AddressBookTest, ARefusedAccessReadsNothing) {
  writeContacts("BEGIN:VCARD\nN:王;五\nEND:VCARD\n");
  for (const char* answer : {"denied", "restricted"}) {
    // Takes the status back to undecided, so that the second answer is really asked for.
    AddressBook::reset();
    Settings::shared().set(setting::kAddressBookAccess, answer);
    EXPECT_EQ(ask(), false) << answer;
    EXPECT_TRUE(AddressBook::allPeople().empty()) << answer;
  }
  EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAuthorization::Restricted);
  // The overrides live in the shared settings and would outlast this test.
  Settings::shared().clearOverrides();
}

}  // namespace
}  // namespace platform::device
