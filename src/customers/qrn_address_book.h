#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/device/address_book.h"
#include "platform/device/person.h"
#include "service/data/customer_models.h"

// One contact of the device's address book as a customer record, and the
// reader of all contacts.
class QRN_AddressBook : public CustomerFatherModel {
 public:
  using Contacts = std::vector<std::shared_ptr<QRN_AddressBook>>;

  // Asks for access (the first time) and hands over the contacts, in the
  // address book's order, and how the book was read, once the platform has
  // answered: on the main run loop, never holding it. Refused access or no
  // contacts give none.
  using Reading = platform::device::AddressBook::Reading;
  static void readAllPeoples(std::function<void(Contacts, Reading)> done);

  // The record of one person: the name last then first without separator
  // (or the one there is); the first address as state + city + street; the
  // company; the second e-mail and phone when there are two or more, else
  // the first; the birthday "yyyy-MM-dd" when it has a year.
  static std::shared_ptr<QRN_AddressBook> fromPerson(const platform::device::Person& person);
};
