// The address-book reader over vCard fixtures, and the identity-document
// table.
#include <gtest/gtest.h>

#include <fstream>

#include "customers/certificates_class.h"
#include "customers/contact_address.h"
#include "customers/qrn_address_book.h"
#include "platform/device/address_book.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "support/wait_for.h"

namespace {

// Cards written to the device's contacts file go through QRN_AddressBook's reader and are checked
// field by field, and plain tests pin the certificate table and the links contactAddress builds.
// The address book and the settings overrides are shared by the whole process, so the fixture
// resets the book before and after each test and drops the overrides afterwards. A test must write
// its contacts before calling read(), which turns the reader's later callback into a return value.
class AddressBookReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::device::AddressBook::reset(); }
  void TearDown() override {
    platform::device::AddressBook::reset();
    platform::Settings::shared().clearOverrides();
  }
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // read. Binary mode keeps each \r\n as written.
  static void writeContacts(const std::string& text) {
    std::ofstream(platform::device::AddressBook::contactsFile(), std::ios::binary) << text;
  }
  static QRN_AddressBook::Contacts read() {
    std::optional<QRN_AddressBook::Contacts> contacts;
    QRN_AddressBook::readAllPeoples(
        [&](QRN_AddressBook::Contacts c, QRN_AddressBook::Reading) { contacts = std::move(c); });
    // The answer comes on the run loop, never within the call.
    EXPECT_FALSE(contacts);
    // The callback writes to a local through a reference, so the function has to stay here until
    // the answer is in.
    testsupport::waitFor([&] { return contacts.has_value(); });
    return contacts.value_or(QRN_AddressBook::Contacts{});
  }
};

constexpr const char* kContacts =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;小明;;;\r\nFN:王小明\r\n"
    "TEL;TYPE=HOME:010-6512 3456\r\nTEL;TYPE=CELL:138-0013 8000\r\nTEL;TYPE=WORK:021-5888 0000\r\n"
    "EMAIL;TYPE=HOME:a@example.cn\r\nEMAIL;TYPE=WORK:b@example.cn\r\nEMAIL:c@example.cn\r\n"
    "ORG:东方贸易\r\nBDAY:1985-07-01\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;丽;;;\r\nFN:丽\r\nTEL:13900001111\r\n"
    "ADR;TYPE=HOME:;;人民路1号;杭州市;;310000;中国\r\nADR;TYPE=WORK:;;中山路2号;南京市;江苏省;;\r\n"
    "BDAY:--07-01\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:李;;;;\r\nFN:李\r\n"
    "ADR:;;建国路88号;北京市;北京;;中国\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nTEL:13700002222\r\nEND:VCARD\r\n";

TEST_F(AddressBookReaderTest, ReadsNamesNumbersAddressesAndBirthdaysAsTheFormTakesThem) {
  writeContacts(kContacts);
  auto contacts = read();
  ASSERT_EQ(contacts.size(), 4u);
  // Home, mobile and work numbers give the mobile one, the second entry.
  EXPECT_EQ(contacts[0]->name, "王小明");
  EXPECT_EQ(contacts[0]->phone, "138-0013 8000");
  // Of the home, work and untyped mails the second is expected, which is also the work one.
  EXPECT_EQ(contacts[0]->email, "b@example.cn");
  EXPECT_EQ(contacts[0]->company, "东方贸易");
  EXPECT_EQ(contacts[0]->birthday, "1985-07-01");
  // A card without ADR gives an empty string, while a missing mail, company or birthday gives no
  // value at all.
  EXPECT_EQ(contacts[0]->address, "");
  // City and street without state; the first of two addresses; a birthday
  // without a year gives none.
  EXPECT_EQ(contacts[1]->name, "丽");
  EXPECT_EQ(contacts[1]->phone, "13900001111");
  // The parts join as state, city, street, though the card holds street first; postcode 310000 and
  // the country are dropped.
  EXPECT_EQ(contacts[1]->address, "杭州市人民路1号");
  EXPECT_EQ(contacts[1]->birthday, std::nullopt);
  EXPECT_EQ(contacts[1]->email, std::nullopt);
  EXPECT_EQ(contacts[2]->name, "李");
  EXPECT_EQ(contacts[2]->address, "北京北京市建国路88号");
  EXPECT_EQ(contacts[2]->company, std::nullopt);
  // Empty N and FN give no name, not an empty one, and the card still counts as a contact.
  EXPECT_EQ(contacts[3]->name, std::nullopt);
  EXPECT_EQ(contacts[3]->gender, std::nullopt);
  EXPECT_EQ(contacts[3]->certiType, std::nullopt);
}

TEST_F(AddressBookReaderTest, RefusedAccessOrNoContactsGiveNone) {
  writeContacts(kContacts);
  platform::Settings::shared().set("addressBookAccess", "denied");
  // The cards are on disk here, so the empty result comes from the refusal.
  EXPECT_TRUE(read().empty());
  platform::device::AddressBook::reset();
  platform::Settings::shared().clearOverrides();
  writeContacts("");
  EXPECT_TRUE(read().empty());
}

TEST(CertificatesClassTest, NamesAndCodesBothWays) {
  EXPECT_EQ(CertificatesClass::certiNameS().size(), 7u);
  EXPECT_EQ(CertificatesClass::certiCodes(),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(CertificatesClass::returnCodeWith("护照"), "3");
  EXPECT_EQ(CertificatesClass::returnCertiNameWith("7"), "台胞证");
  EXPECT_EQ(CertificatesClass::returnCertiNameWith("1"), "身份证");
  // An unknown, empty or absent key gives no value in either direction.
  EXPECT_EQ(CertificatesClass::returnCertiNameWith("8"), std::nullopt);
  EXPECT_EQ(CertificatesClass::returnCertiNameWith(""), std::nullopt);
  EXPECT_EQ(CertificatesClass::returnCertiNameWith(std::nullopt), std::nullopt);
  EXPECT_EQ(CertificatesClass::returnCodeWith("驾照"), std::nullopt);
  EXPECT_EQ(CertificatesClass::returnCodeWith(""), std::nullopt);
}

TEST(ContactAddressTest, KeepsOnlyDialableCharactersAndEncodesMailAddresses) {
  struct Case {
    int tag;
    std::string value;
    std::optional<std::string> address;
  };
  const Case cases[] = {
      {1, "138-0013 8000", "sms://13800138000"},
      {2, "(010) 6512-3456 转 8", "tel://010651234568"},
      {2, "+86 138*1#", "tel://+86138*1#"},
      {2, "abc", std::nullopt},
      {2, "", std::nullopt},
      {2, "10086;rm -rf", "tel://10086"},
      {3, "li.fang+news@example.cn", "mailto://li.fang%2Bnews@example.cn"},
      {3, "a&b@example.cn?subject=x", "mailto://a%26b@example.cn%3Fsubject%3Dx"},
      {3, "张@例子.cn", "mailto://%E5%BC%A0@%E4%BE%8B%E5%AD%90.cn"},
      {4, "13800138000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(contactAddress(c.tag, c.value), c.address) << c.value;
}

}  // namespace
