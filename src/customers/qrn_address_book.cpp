/*
 * Turns the device's contacts into customer records. readAllPeoples asks for access, reads the
 * book in a background job, and converts each person through fromPerson in that job's completion,
 * just before the list goes to the caller. A detail the person lacks leaves its field without a
 * value, except the address.
 */
#include "customers/qrn_address_book.h"

#include <cstdio>

#include "platform/device/address_book.h"
#include "platform/foundation/background.h"

namespace {

// The second entry when there are two or more, else the first.
std::optional<std::string> secondOrFirst(
    const std::vector<platform::device::LabeledValue>& values) {
  if (values.empty()) return std::nullopt;
  return values.size() >= 2 ? values[1].value : values[0].value;
}

}  // namespace

std::shared_ptr<QRN_AddressBook> QRN_AddressBook::fromPerson(
    const platform::device::Person& person) {
  auto record = std::make_shared<QRN_AddressBook>();
  if (!person.lastName.empty() && !person.firstName.empty()) {
    record->name = person.lastName + person.firstName;
  } else if (!person.firstName.empty()) {
    record->name = person.firstName;
  } else if (!person.lastName.empty()) {
    record->name = person.lastName;
  }
  std::string address;
  if (!person.addresses.empty()) {
    const auto& first = person.addresses.front();
    address = first.state + first.city + first.street;
  }
  // Set even without an address, so the field then holds "" rather than no value.
  record->address = address;
  if (!person.organization.empty()) record->company = person.organization;
  record->email = secondOrFirst(person.emails);
  record->phone = secondOrFirst(person.phones);
  // A birthday without a year names no calendar day to write.
  if (person.birthday && person.birthday->year > 0) {
    char day[40];
    // 7 March 1990 gives "1990-03-07". Three 32-bit numbers of 11 characters, two dashes and the
    // terminator make 36, so 40 is enough.
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", person.birthday->year, person.birthday->month,
                  person.birthday->day);
    record->birthday = day;
  }
  return record;
}

void QRN_AddressBook::readAllPeoples(std::function<void(Contacts, Reading)> done) {
  // The answer itself is not looked at: the read runs after a refusal too, and how it went reaches
  // the caller as read.reading.
  platform::device::AddressBook::requestAccess([done = std::move(done)](bool) mutable {
    // A large book is read off the main thread; the screen fills when it is.
    using People = platform::device::AddressBook::People;
    platform::runInBackground<People>([] { return platform::device::AddressBook::readPeople(); },
                                      [done = std::move(done)](People read) {
                                        Contacts contacts;
                                        contacts.reserve(read.people.size());
                                        for (const auto& person : read.people)
                                          contacts.push_back(fromPerson(person));
                                        if (done) done(std::move(contacts), read.reading);
                                      });
  });
}
