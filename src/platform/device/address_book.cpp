#include "platform/device/address_book.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/device/vcard.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform::device {

namespace {

std::atomic<bool>& asked() {
  static std::atomic<bool> flag{false};
  return flag;
}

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
  RunLoop::main().post([done = std::move(done), granted] {
    if (done) done(granted);
  });
}

std::vector<Person> AddressBook::allPeople() {
  if (authorizationStatus() != AddressBookAuthorization::Authorized) return {};
  std::ifstream in(contactsFile(), std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parseVCards(text.str());
}

void AddressBook::reset() {
  asked() = false;
}

}  // namespace platform::device
