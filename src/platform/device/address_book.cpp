/*
 * Answers whether contacts may be read and, when they may, turns the contacts file into people.
 * The access state is one process-wide flag plus a setting: until requestAccess sets the flag,
 * readPeople gives kNoAccess and no people, whatever the setting says. allPeople takes the same
 * path and drops the reason.
 */
#include "platform/device/address_book.h"

#include <algorithm>
#include <atomic>

#include "platform/device/vcard.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform::device {

namespace {

std::atomic<bool>& asked() {
  static std::atomic<bool> flag{false};
  return flag;
}

// Only the exact texts "denied" and "restricted" refuse; any other text counts as authorized.
AddressBookAuthorization answer() {
  const std::string value = Settings::shared().text(setting::kAddressBookAccess);
  if (value == "denied") return AddressBookAuthorization::Denied;
  if (value == "restricted") return AddressBookAuthorization::Restricted;
  return AddressBookAuthorization::Authorized;
}

}  // namespace

std::filesystem::path AddressBook::contactsFile() {
  return AppPaths::shared().dataDir() / "contacts.vcf";
}

AddressBookAuthorization AddressBook::authorizationStatus() {
  return asked() ? answer() : AddressBookAuthorization::NotDetermined;
}

void AddressBook::requestAccess(std::function<void(bool granted)> done) {
  asked() = true;
  const bool granted = answer() == AddressBookAuthorization::Authorized;
  // Posted rather than called here, so the callback runs on the main run loop whichever thread
  // asked.
  RunLoop::main().post([done = std::move(done), granted] {
    if (done) done(granted);
  });
}

std::vector<Person> AddressBook::allPeople() {
  return readPeople().people;
}

AddressBook::People AddressBook::readPeople() {
  if (authorizationStatus() != AddressBookAuthorization::Authorized)
    return {{}, Reading::kNoAccess};
  // A book larger than any phone's is read up to its bound; what is not a
  // regular file (a FIFO, a device) is not read at all.
  const auto book = readLocalFile(contactsFile(), kMaxAddressBookBytes, LocalFileBound::kReadHead);
  if (!book.read()) return {{}, book.refused() ? Reading::kRefused : Reading::kMissing};
  // A cut book is still parsed, so the caller gets the people found in its head; the shift turns
  // 64 << 20 bytes back into 64 for the log.
  if (book.cut)
    platform::log("address book", contactsFile().string() + " is larger than " +
                                      std::to_string(kMaxAddressBookBytes >> 20) +
                                      " MB: only its beginning is read");
  return {parseVCards(book.bytes), book.cut ? Reading::kCut : Reading::kRead};
}

void AddressBook::reset() {
  asked() = false;
}

}  // namespace platform::device
