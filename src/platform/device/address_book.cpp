#include "platform/device/address_book.h"

#include <algorithm>
#include <atomic>
#include <fstream>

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
  // A book larger than any phone's is read up to its bound.
  std::error_code ec;
  const auto size = std::filesystem::file_size(contactsFile(), ec);
  std::string text(ec ? 0 : std::min<size_t>(size, kMaxAddressBookBytes), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return parseVCards(text);
}

void AddressBook::reset() {
  asked() = false;
}

}  // namespace platform::device
